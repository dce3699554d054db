#pragma once

#include "controls/ui/CampoCodice.h"

#include <QString>

class DatabaseAzienda;
class GestoreCampi;
class QComboBox;
class QLineEdit;
class QWidget;

// The fields the label windows share, and their settings.
namespace CampiEtichette {

inline const QString TipoBarcode = QStringLiteral("Tipo etichetta barcode");
inline const QString ListinoBarcode = QStringLiteral("Numero listino stampa barcode");
inline const QString PrezzoBarcode = QStringLiteral("Prezzo da applicare barcode");

// The session's company, where the label windows work.
DatabaseAzienda &database();

// A price list: two digits, its description shown.
CampoCodice listino(QLineEdit *descrizione, QWidget *etichetta);
// The barcode types, "00-Nessuno" first; the stored position restored.
void riempiTipi(QComboBox *tipo);
// The additional-code type of the chosen entry; 0 for none.
int tipoBarcode(const QComboBox *tipo);
// A combo position from the settings; the default when missing or unusable.
int posizioneSalvata(const QString &nome, int elementi);
// An item code field: capitals, its description shown or emptied (a code missing from the master
// stays: the range compares text); F4 and a click on its caption open the item lookup.
void articolo(GestoreCampi &campi, QLineEdit *codice, QLineEdit *descrizione, QWidget *etichetta);

} // namespace CampiEtichette
