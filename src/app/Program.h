// Starting the program: the single-instance guard, the application and its forms, the loop.
#pragma once

// Runs Kelvane until its main window closes; returns the process exit code: 0 after a normal
// run and after handing over to the running instance; 1 when there is no display to show the
// window on, when the single-instance lock cannot be set up safely or its holder cannot be
// reached, and when the start failed with an error the user was shown.
int RunKelvane();

// Builds the application's forms (the main form first). The scenario player uses it too.
void CreateKelvaneForms();
