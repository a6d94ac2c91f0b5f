// The numbers of the string table's texts (res/StringTable.cpp), one name
// each. Code that shows, looks up or reports a text names it here.
#pragma once

namespace devidu::res {

// Settings names kept in the string table.
inline constexpr int kStrFileFilter = 30106;         // the update file dialog's filter
inline constexpr int kStrSectionGeneral = 30111;
inline constexpr int kStrNameUseLastUpdate = 30116;
inline constexpr int kStrSectionCvoelu = 30121;
inline constexpr int kStrNameUseProxy = 30122;
inline constexpr int kStrNameProxyAddress = 30123;
inline constexpr int kStrNameProxyPort = 30124;
inline constexpr int kStrNameUpdateViaNet = 30162;
inline constexpr int kStrNameUpdateFile = 30163;
inline constexpr int kStrCatalogueSignature = 30167;  // the catalogue's "Signature" value
inline constexpr int kStrPlacementKey = 30185;        // where the window's placement is kept

// Messages.
inline constexpr int kMsgCannotConnect = 30128;
inline constexpr int kMsgAccessFailed = 30129;
inline constexpr int kMsgBadAnswer = 30134;
inline constexpr int kMsgBadElementData = 30135;
inline constexpr int kMsgTempFile = 30148;
inline constexpr int kMsgNoNetwork = 30149;
inline constexpr int kMsgElementFileUpdate = 30156;   // question: "%s" will be updated
inline constexpr int kMsgElementFileWrite = 30157;    // "%s": the importer's error text
inline constexpr int kMsgNoElementFile = 30158;
inline constexpr int kMsgChooseUpdateFile = 30164;
inline constexpr int kMsgUpdateFileMissing = 30165;
inline constexpr int kMsgNotACatalogue = 30166;
inline constexpr int kMsgNothingSelected = 30170;
inline constexpr int kMsgNoTempFolder = 30172;
inline constexpr int kMsgBadUrl = 30174;
inline constexpr int kMsgWriteFailed = 30176;
inline constexpr int kMsgDownloadFailed = 30177;
inline constexpr int kMsgProxyDescription = 30187;
inline constexpr int kMsgMinorPlanetsEdited = 30188;  // question before overwriting them
inline constexpr int kMsgSettingsWrite = 30301;       // "%s": the settings file
// Signed catalogues: the catalogue is refused, or an entry left out.
inline constexpr int kMsgSignatureMissing = 30211;
inline constexpr int kMsgSignatureInvalid = 30212;    // or by a key nobody trusts
inline constexpr int kMsgCatalogueOlder = 30213;      // serial below the one recorded
inline constexpr int kMsgCatalogueExpired = 30214;
inline constexpr int kMsgEntryWithoutDigest = 30215;  // "%s": the entry's name
inline constexpr int kMsgCancelUpdate = 30321;        // question: cancel the downloads?
inline constexpr int kMsgNoHelpOpener = 30323;        // "%s": the help page (HelpPage)

// The information pane's idle text, in three parts.
inline constexpr int kTextIdlePartOne = 30143;
inline constexpr int kTextIdlePartTwo = 30144;
inline constexpr int kTextIdlePartThree = 30145;
inline constexpr int kTextProxyConnection = 30160;
inline constexpr int kTextNormalConnection = 30161;
inline constexpr int kTextProgressName = 30324;       // the progress bar's accessible name

// The status line.
inline constexpr int kStatusScanForUpdates = 30159;
inline constexpr int kStatusNothingToUpdate = 30168;
inline constexpr int kStatusRunUpdate = 30169;
inline constexpr int kStatusScanning = 30171;
inline constexpr int kStatusDownloading = 30173;
inline constexpr int kStatusUpdating = 30178;
inline constexpr int kStatusComets = 30179;
inline constexpr int kStatusComplete = 30180;
inline constexpr int kStatusCannotUpdate = 30182;
inline constexpr int kStatusCancelled = 30322;

}  // namespace devidu::res
