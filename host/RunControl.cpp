/*
 * Forwards the host's run controls to the platform layer. The cause sink goes to the diagnostics
 * and the log path to the message-box feedback. Each interruption call passes straight to the
 * platform's interruption state, so these functions and the platform share one record.
 */
#include "devidu/host/RunControl.h"

#include "devidu/platform/Diagnostics.h"
#include "devidu/platform/Interruption.h"
#include "devidu/ui/MessageBoxFeedback.h"

namespace devidu {

// The sink is moved into the platform layer, which keeps it from then on.
void SetCauseSink(std::function<void(const std::string& line)> sink) {
  platform::SetDiagnosticSink(std::move(sink));
}

void SetCauseLogPath(const std::string& path) { ui::MessageBoxFeedback::SetLogPath(path); }

void InstallInterruptionHandlers() { platform::InstallInterruptionHandlers(); }
void RemoveInterruptionHandlers() { platform::RemoveInterruptionHandlers(); }
void RequestInterruption(int signal) { platform::RequestInterruption(signal); }
int InterruptionWakeDescriptor() { return platform::InterruptionWakeDescriptor(); }
bool InterruptionRequested() { return platform::InterruptionRequested(); }
int InterruptionSignal() { return platform::InterruptionSignal(); }
int InterruptionExitStatus() { return platform::InterruptionExitStatus(); }
bool PartialDownloadsKept() { return platform::PartialDownloadsKept(); }

}  // namespace devidu
