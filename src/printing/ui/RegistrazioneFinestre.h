#pragma once

void RegistraFinestrePrinting();
