/*
 * Call it before any shell window is requested by name.
 */
#pragma once

void RegistraFinestreShell();
