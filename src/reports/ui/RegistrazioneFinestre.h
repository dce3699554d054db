#pragma once

// Registers the report, statistics and label windows with the window registry.
void RegistraFinestreReports();
