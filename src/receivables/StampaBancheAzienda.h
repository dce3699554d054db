#pragma once

#include <QString>

class DatabaseAzienda;
class QObject;

// The drawn list of the company's banks: three lines a bank, 68 body lines a page. Asks the
// destination (a cancel ends it silently); false when nothing was delivered.
bool StampaBancheAzienda(DatabaseAzienda &db, const QString &didascalia, QObject *finestra);
