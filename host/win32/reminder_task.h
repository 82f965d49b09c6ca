// The scheduled task that runs `kivaro.exe --remind` for the user: daily at 09:00 Nairobi
// time and when the user signs in, started late when the computer was off at the time.
// The program registers it at each start, from where it runs, so that the task follows
// the program wherever it is installed and comes back if it was deleted; the uninstaller
// removes it. One definition, resources/reminder-task.xml, with the program and the user
// filled in.
#pragma once

#include "kivaro/program_log.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace kivaro::win32 {

// The template as checked in, built into the program.
extern const std::wstring_view reminder_task_template;

// Each user's task has a name of its own: another user of the computer has a task too.
std::wstring reminder_task_name(std::wstring_view user_name);

// The template with the program's path and the user's account ("DOMAIN\name") filled in,
// each escaped for XML.
std::wstring reminder_task_definition(std::wstring_view program, std::wstring_view account);

class TaskRegistrar {
public:
  virtual ~TaskRegistrar() = default;
  // Creates the task, or replaces the one of that name.
  virtual HRESULT register_task(const std::wstring& name, const std::wstring& definition) = 0;
};

// Through the Task Scheduler's COM interface, in the root folder, as the current user. The
// thread must have entered COM.
class SchedulerRegistrar final : public TaskRegistrar {
public:
  HRESULT register_task(const std::wstring& name, const std::wstring& definition) override;
};

// What a registration that failed leaves: one line in the program's log, and nothing the
// customer sees, who still has the window's own overview.
void register_reminder_task(TaskRegistrar& registrar, ProgramLog& log, std::wstring_view program,
                            std::wstring_view user_name, std::wstring_view account);

// This process's program file, its user's name and account.
std::wstring this_program_path();
std::wstring this_user_name();
std::wstring this_user_account();

} // namespace kivaro::win32
