#pragma once

// Registers the production windows (bills of materials, work centres, work-cycle sheets,
// production orders) with the window registry.
void RegistraFinestreProduction();
