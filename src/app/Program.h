// Starting the program: the single-instance guard, the application and its forms, the loop.
#pragma once

// Runs Kelvane until its main window closes; returns the process exit code (always 0, as a
// second instance and a failed start end quietly after saying what happened).
int RunKelvane();

// Builds the application's forms (the main form first). The scenario player uses it too.
void CreateKelvaneForms();
