/*
 * Declares the one call that registers the master data windows.
 */
#pragma once

void RegistraFinestreMasterdata();
