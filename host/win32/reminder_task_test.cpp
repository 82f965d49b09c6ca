#include "reminder_task.h"

#include "kivaro/win32/text.h"

#include <gtest/gtest.h>

#include <oleauto.h>
#include <taskschd.h>
#include <wrl/client.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kivaro::win32 {
namespace {

using Microsoft::WRL::ComPtr;

std::string content(const std::filesystem::path& file) {
  std::ifstream input{file, std::ios::binary};
  return {std::istreambuf_iterator<char>{input}, std::istreambuf_iterator<char>{}};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) {
    lines.push_back(text.substr(start));
  }
  return lines;
}

// The definition as registered, against the copy checked in beside this test: a change of
// the template shows here as a change of what every installed program registers. The
// program's path and the account carry what XML must escape.
TEST(ReminderTask, IsTheCheckedInDefinitionWithTheProgramAndTheUserFilledIn) {
  const std::wstring definition = reminder_task_definition(
      L"C:\\Users\\Amina & \"Co\"\\AppData\\Local\\Programs\\Kivaro\\kivaro.exe",
      L"KIVARO-PC\\Amina <O'Neil>");
  EXPECT_EQ(utf8(definition), content(KIVARO_EXPECTED_TASK));
}

TEST(ReminderTask, IsNamedForItsUser) {
  EXPECT_EQ(reminder_task_name(L"amina"), L"Kivaro reminders for amina");
}

class FakeRegistrar final : public TaskRegistrar {
public:
  explicit FakeRegistrar(HRESULT result) : result_(result) {}
  HRESULT register_task(const std::wstring& name, const std::wstring& definition) override {
    registered.emplace_back(name, definition);
    return result_;
  }
  std::vector<std::pair<std::wstring, std::wstring>> registered;

private:
  HRESULT result_;
};

class ReminderTaskLogTest : public ::testing::Test {
protected:
  void SetUp() override {
    file_ = std::filesystem::temp_directory_path() /
            ("kivaro-task-test-" +
             std::string{::testing::UnitTest::GetInstance()->current_test_info()->name()} + ".log");
    std::filesystem::remove(file_);
  }
  void TearDown() override { std::filesystem::remove(file_); }
  std::filesystem::path file_;
};

// A scheduler that refuses leaves one line in the log, and the customer sees nothing.
TEST_F(ReminderTaskLogTest, AFailedRegistrationIsOneLineInTheLog) {
  for (const HRESULT refusal : {E_ACCESSDENIED, HRESULT_FROM_WIN32(ERROR_SERVICE_NOT_ACTIVE),
                                SCHED_E_INVALID_TASK, E_OUTOFMEMORY}) {
    std::filesystem::remove(file_);
    ProgramLog log{file_};
    FakeRegistrar registrar{refusal};
    register_reminder_task(registrar, log, L"C:\\Kivaro\\kivaro.exe", L"amina", L"PC\\amina");
    ASSERT_EQ(registrar.registered.size(), 1U);
    EXPECT_EQ(registrar.registered[0].first, L"Kivaro reminders for amina");
    EXPECT_NE(registrar.registered[0].second.find(L"<Command>C:\\Kivaro\\kivaro.exe</Command>"),
              std::wstring::npos);
    const auto lines = lines_of(content(file_));
    ASSERT_EQ(lines.size(), 1U) << content(file_);
    EXPECT_NE(lines[0].find("the reminders' task cannot be registered: "), std::string::npos)
        << lines[0];
  }
}

TEST_F(ReminderTaskLogTest, ARegistrationThatWorkedLeavesNoLine) {
  ProgramLog log{file_};
  FakeRegistrar registrar{S_OK};
  register_reminder_task(registrar, log, L"C:\\Kivaro\\kivaro.exe", L"amina", L"PC\\amina");
  EXPECT_EQ(registrar.registered.size(), 1U);
  EXPECT_FALSE(std::filesystem::exists(file_));
}

struct Apartment {
  Apartment() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~Apartment() { CoUninitialize(); }
};

ComPtr<ITaskFolder> root_folder() {
  ComPtr<ITaskService> service;
  if (FAILED(CoCreateInstance(CLSID_TaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(&service)))) {
    return nullptr;
  }
  const VARIANT none{};
  if (FAILED(service->Connect(none, none, none, none))) {
    return nullptr;
  }
  BSTR root = SysAllocString(L"\\");
  ComPtr<ITaskFolder> folder;
  const HRESULT found = service->GetFolder(root, &folder);
  SysFreeString(root);
  return SUCCEEDED(found) ? folder : nullptr;
}

// The system's scheduler: the definition registers and reads back by its name; a broken
// definition is refused with an error, which is what the program logs. Wine's scheduler
// stores the task and never runs it, and keeps of the definition only what it knows: the
// description and the settings, not the triggers nor the action, which the checked-in
// copy above holds to.
TEST(SchedulerRegistrar, RegistersTheTaskWhereTheSchedulerKeepsIt) {
  const Apartment apartment;
  const std::wstring name =
      reminder_task_name(L"kivaro-test-" + std::to_wstring(GetCurrentProcessId()));
  SchedulerRegistrar registrar;
  const std::wstring program = this_program_path();
  ASSERT_EQ(registrar.register_task(name, reminder_task_definition(program, this_user_account())),
            S_OK);

  const ComPtr<ITaskFolder> folder = root_folder();
  ASSERT_TRUE(folder);
  BSTR task_name = SysAllocString(name.c_str());
  ComPtr<IRegisteredTask> task;
  ASSERT_EQ(folder->GetTask(task_name, &task), S_OK);
  BSTR stored = nullptr;
  ASSERT_EQ(task->get_Xml(&stored), S_OK);
  const std::wstring definition{stored, SysStringLen(stored)};
  SysFreeString(stored);
  EXPECT_NE(definition.find(L"Kivaro tells you, with its window closed, when your internet ends."),
            std::wstring::npos)
      << utf8(definition);
  EXPECT_NE(definition.find(L"<StartWhenAvailable>true</StartWhenAvailable>"), std::wstring::npos)
      << utf8(definition);
  EXPECT_EQ(folder->DeleteTask(task_name, 0), S_OK);
  SysFreeString(task_name);

  EXPECT_TRUE(FAILED(registrar.register_task(name, L"<Task><not-closed>")));
}

} // namespace
} // namespace kivaro::win32
