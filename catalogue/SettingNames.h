// Sections and value names of the settings store that the module uses.
#pragma once

namespace devidu::names {

// Root 1 (the application's root).
inline constexpr const char* kCvoelu = "Cvoelu";
inline constexpr const char* kUpdateViaNet = "UpdateViaNet";
inline constexpr const char* kUpdateFile = "UpdateFile";
inline constexpr const char* kUseProxy = "UseProxy";
inline constexpr const char* kProxyAddress = "ProxyAddress";
inline constexpr const char* kProxyPort = "ProxyPort";
inline constexpr const char* kFiles = "Files";
inline constexpr const char* kEluDir = "EluDir";
inline constexpr const char* kCometElmFile = "CometElmFile";
inline constexpr const char* kMinorPlanetElmFile = "MinorPlanetElmFile";
inline constexpr const char* kGeneral = "General";
inline constexpr const char* kUpdater = "Updater";
// The 8-bit code page: "auto", "utf-8", "cp932" or an iconv name.
inline constexpr const char* kNetwork = "Network";
inline constexpr const char* kCodePage = "CodePage";

// Root 0 (the engine's root).
inline constexpr const char* kUseLastUpdate = "UseLastUpdate";
inline constexpr const char* kCvocmtUpdate = "CvocmtUpdate";
inline constexpr const char* kCvomplUpdate = "CvomplUpdate";

// Catalogue kinds (entry section names, compared without regard to case).
inline constexpr const char* kComet = "COMET";
inline constexpr const char* kMinorPlanet = "MINORPLANET";

}  // namespace devidu::names
