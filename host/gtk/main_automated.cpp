// kivaro-test: the same program for the end-to-end tests. A WebDriver session may
// drive its window, and its relay reaches the tests' loopback service.
#include "shell.h"

int main() {
  return kivaro::gtk::run_shell({.allow_automation = true});
}
