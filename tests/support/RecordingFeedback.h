// A UserFeedback that records what the user would have seen and answers
// message boxes from a script (default: OK for OK-only boxes, OK or Yes for
// questions).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "devidu/ui/UserFeedback.h"

namespace devidu::test {

class RecordingFeedback : public ui::UserFeedback {
 public:
  struct Message {
    int Id;  // 0 for a text outside the string table
    ui::Icon Icon;
    ui::Buttons Buttons;
    std::vector<std::string> Args;
    std::string Text;
  };

  ui::Answer ShowMessage(int stringId, ui::Icon icon, ui::Buttons buttons,
                         const std::vector<std::string>& args) override {
    Messages.push_back({stringId, icon, buttons, args, {}});
    return Next(buttons);
  }
  ui::Answer ShowText(const std::string& text, ui::Icon icon, ui::Buttons buttons) override {
    Messages.push_back({0, icon, buttons, {}, text});
    return Next(buttons);
  }
  void SetStatus(int stringId) override { Statuses.push_back(stringId); }
  void EnableProgress(bool enable) override { ProgressEnabled = enable; }
  void SetProgressRange(int low, int high) override {
    RangeLow = low;
    RangeHigh = high;
  }
  void SetProgress(int position) override { Progress.push_back(position); }
  void Pump() override { ++Pumps; }

  std::vector<int> MessageIds() const {
    std::vector<int> ids;
    for (const auto& m : Messages) ids.push_back(m.Id);
    return ids;
  }

  std::deque<ui::Answer> Answers;  // consumed by questions in order
  std::vector<Message> Messages;
  std::vector<int> Statuses;
  std::vector<int> Progress;
  bool ProgressEnabled = false;
  int RangeLow = 0, RangeHigh = 0;
  int Pumps = 0;

 private:
  ui::Answer Next(ui::Buttons buttons) {
    if (!Answers.empty()) {
      ui::Answer a = Answers.front();
      Answers.pop_front();
      return a;
    }
    return buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
  }
};

}  // namespace devidu::test
