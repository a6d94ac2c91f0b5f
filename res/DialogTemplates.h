// The module's five dialog templates.
#pragma once

namespace devidu::res {

// Registers 30101, 30102, 30103, 30104 and 30241 with ui::Resources.
void InstallDialogTemplates();

}  // namespace devidu::res
