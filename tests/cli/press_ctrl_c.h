#pragma once

// Ctrl-C as the user gives it, during the call: SIGINT, or on Windows the
// console's Ctrl-C event, once the catcher has it.
void pressCtrlC();
