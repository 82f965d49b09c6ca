// kivaro: the app's one window on the GTK window shell. It takes no options.
#include "shell.h"

int main() {
  return kivaro::gtk::run_shell({.allow_automation = false});
}
