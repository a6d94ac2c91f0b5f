// The module's string table.
#pragma once

namespace devidu::res {

// The product home page, named by the idle text of the information pane.
inline constexpr const char* kHomePageAddress = "https://www.celvaro.example/";
// The string that carries it.
inline constexpr int kIdleTextHomePageId = 30145;

// Registers every string with ui::Resources.
void InstallStringTable();

}  // namespace devidu::res
