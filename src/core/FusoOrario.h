#pragma once

// Reads the system's time zone once for the whole run, unless TZ already names one: with TZ
// unset the C library looks at /etc/localtime again at every conversion of a local time, a
// system call for each date read from the database. A zone changed while the program runs is
// seen at its next start. To be called first thing in main(), before any thread starts.
void FissaFusoOrario();
