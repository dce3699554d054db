#pragma once

#include "controls/ui/CampoCodice.h"

#include <functional>

class QLineEdit;

// The code fields of the archives, each read through the keyed lookups and looked up through
// the program's lookup object: a window declares one in a line, adding its own message. The
// description boxes given are filled with what a code stands for.
namespace CampiCodice {

// A VAT code (three digits); `aliquota`, when given, shows its rate.
Q_DECL_EXPORT CampoCodice iva(QLineEdit *descrizione = nullptr, QLineEdit *aliquota = nullptr);
// A nation code (capitals).
Q_DECL_EXPORT CampoCodice nazione(QLineEdit *descrizione);
// A payment code (three digits).
Q_DECL_EXPORT CampoCodice pagamento(QLineEdit *descrizione);
// A customer/supplier group (six digits).
Q_DECL_EXPORT CampoCodice gruppoCliFor(QLineEdit *descrizione);
// A currency code (two digits).
Q_DECL_EXPORT CampoCodice valuta(QLineEdit *descrizione);
// An agent (six digits), its name shown.
Q_DECL_EXPORT CampoCodice agente(QLineEdit *ragioneSociale);
// A carrier: a supplier, whose window opens as the suppliers' one.
Q_DECL_EXPORT CampoCodice vettore(QLineEdit *ragioneSociale);
// A supplier (six digits), its name shown; F3 is the window's own.
Q_DECL_EXPORT CampoCodice fornitore(QLineEdit *ragioneSociale);
// A customer or supplier of the kind `tipo` gives when asked, as the print selections take it
// (the lookup without its filter window); its description is the name.
Q_DECL_EXPORT CampoCodice cliFor(std::function<QString()> tipo);
// An item (capitals): its description and, when given, its second description.
Q_DECL_EXPORT CampoCodice articolo(QLineEdit *descrizione, QLineEdit *descrizione2 = nullptr);
// A product line.
Q_DECL_EXPORT CampoCodice linea(QLineEdit *descrizione);
// A price list (two digits) that must exist, with the message of the windows that write into one.
Q_DECL_EXPORT CampoCodice listino(QLineEdit *descrizione);

} // namespace CampiCodice
