/*
 * Declares the single call that hooks the mail windows into the program.
 */
#pragma once

void RegistraFinestreMail();
