#pragma once

#include "core/Valuta.h"

#include <QString>
#include <QStringList>

#include <functional>

class BoxNumerico;
class QAction;
class GestoreCampi;
class QComboBox;
class QLineEdit;

// The fields one withholding (or the pension fund) has in the two withholding windows: taxable,
// percentage and the amount they give, in the document's currency.
namespace CampiRitenuta {

// The percentage field: two-decimal entry; leaving it formats "#0.00" (empty: "0,00"), refuses a
// value outside -100..100 with "Valore errato." and recomputes the amount either way.
void preparaPercentuale(GestoreCampi *campi, QLineEdit *percentuale, std::function<void()> aggiorna);
// The taxable field: leaving it recomputes the amount.
void preparaImponibile(GestoreCampi *campi, BoxNumerico *imponibile, std::function<void()> aggiorna);
// amount = taxable × percentage / 100, shown in the currency's decimals.
void aggiornaImporto(const BoxNumerico *imponibile,
                     const QLineEdit *percentuale,
                     BoxNumerico *totale,
                     const QString &valuta);
void mostraImporto(BoxNumerico *b, Valuta v, const QString &valuta);
void mostraPercentuale(QLineEdit *l, double v);
Valuta importo(const BoxNumerico *b);
double percentuale(const QLineEdit *l);
// The currency's decimals on the window's amount boxes.
void decimaliValuta(QWidget *finestra, const QString &valuta);

// The dialog's two tools with the style's pictures where the icon theme has none.
void preparaStrumenti(QAction *ok, QAction *annulla);

void riempi(QComboBox *lista, const QStringList &voci);
// Selects the first entry whose first `caratteri` characters, trimmed, equal the code; none: the
// selection stays.
void seleziona(QComboBox *lista, const QString &codice, int caratteri);
// The code of the selected entry (empty for none or "not defined").
QString codice(const QComboBox *lista, int caratteri);

} // namespace CampiRitenuta
