// A UserFeedback that records what deep code asks the user, for tests.
#pragma once

#include <string>
#include <vector>

#include "ui/UserFeedback.h"

namespace devidu::test {

class RecordingFeedback : public ui::UserFeedback {
 public:
  struct Message {
    int StringId = 0;
    ui::Icon Icon = ui::Icon::None;
    ui::Buttons Buttons = ui::Buttons::Ok;
    std::vector<std::string> Args;
  };

  // The answer every message box gives.
  ui::Answer NextAnswer = ui::Answer::Ok;

  std::vector<Message> Messages;
  std::vector<std::string> Texts;
  std::vector<int> Statuses;
  std::vector<int> ProgressPositions;
  int Pumps = 0;

  // The string ids of the messages shown, in order.
  std::vector<int> MessageIds() const {
    std::vector<int> ids;
    for (const auto& m : Messages) ids.push_back(m.StringId);
    return ids;
  }

  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args = {}) override {
    Messages.push_back({stringId, icon, buttons, args});
    return NextAnswer;
  }
  ui::Answer ShowText(const std::string& text, ui::Icon, ui::Buttons) override {
    Texts.push_back(text);
    return NextAnswer;
  }
  void SetStatus(int stringId) override { Statuses.push_back(stringId); }
  void EnableProgress(bool enable) override { ProgressEnabled = enable; }
  void SetProgressRange(int low, int high) override {
    ProgressLow = low;
    ProgressHigh = high;
  }
  void SetProgress(int position) override { ProgressPositions.push_back(position); }
  void Pump() override { ++Pumps; }

  bool ProgressEnabled = false;
  int ProgressLow = 0;
  int ProgressHigh = 0;
};

}  // namespace devidu::test
