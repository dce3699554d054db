/*
 * Reads the bank table whole, turns each row into three fixed-width strings and draws them in a
 * monospaced font, so the columns line up by padding alone. The destination and the print area are
 * settled before the query runs, and drawing starts only once there is at least one bank. The
 * heading routine also sets the font and the height that the body lines rely on, so it has to run
 * on each page.
 */
#include "receivables/StampaBancheAzienda.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "printing/StampaTesto.h"
#include "printing/clsVelograf.h"

#include <QDate>
#include <QStringList>

namespace {

constexpr int RighePaginaBanche = 68;
constexpr double InizioCorpoBanche = 26.5;

// Trims before cutting, so blanks stored around a value take no room, then pads to the exact
// width: " abc " at width 10 gives abc and seven blanks.
QString colonnaBanche(const QString &t, int larghezza)
{
    return t.trimmed().left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

void intestazioneBanche(clsVelograf &v)
{
    v.setFontName(QStringLiteral("Courier New"));
    v.setFontBold(false);
    RiquadroStampante(v, 199, 7, 16, 4);
    RiquadroStampante(v, 199, 16, 25, 2);
    v.setFontSize(16);
    v.setFontBold(true);
    v.setCurrentX(3);
    v.setCurrentY(9);
    v.DrawText(QStringLiteral(" BANCHE AZIENDA "));
    v.setFontBold(false);
    v.setFontSize(9);
    v.setCurrentX(110);
    v.setCurrentY(11);
    v.DrawText(QStringLiteral("Data di stampa: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
               + QStringLiteral("  Pag. ") + QString::number(v.page()).rightJustified(4, QLatin1Char(' ')));
    v.setCurrentX(0);
    v.setCurrentY(17);
    v.DrawText(QStringLiteral("Cod.Banca  Cod.Agenzia  Descrizione                              Località"));
    v.setCurrentX(0);
    v.DrawText(QStringLiteral("Codice ABI Codice CAB   Note                                     Riferimento "
                              "Mittente     Conto Ord."));
    // The body sets only X, so its first line lands at this height; size 9 without bold carries
    // over to it as well.
    v.setCurrentY(InizioCorpoBanche);
}

} // namespace

bool StampaBancheAzienda(DatabaseAzienda &db, const QString &didascalia, QObject *finestra)
{
    clsVelograf v;
    if (v.SelectPrintDestination() == 0)
        return false;
    if (!VerificaAreaStampa(v, 29.66, 20.96))
        return false;
    Query q(db);
    if (!q.esegui(QStringLiteral("SELECT * FROM \"Banche Azienda\" ORDER BY \"Codice banca\", \"Codice Agenzia\""),
                  {})) {
        erroreNonGestito(db.ultimoErrore(), didascalia.toUpper());
        return false;
    }
    QList<QStringList> banche;
    while (q.next()) {
        const auto t = [&q](const char *c) { return q.testo(QString::fromUtf8(c)); };
        banche.append({QString(100, QLatin1Char('-')),
                       colonnaBanche(t("Codice banca"), 10) + QLatin1Char(' ') + colonnaBanche(t("Codice Agenzia"), 12)
                           + QLatin1Char(' ') + colonnaBanche(t("descrizione"), 40) + QLatin1Char(' ')
                           + colonnaBanche(t("Località"), 25),
                       colonnaBanche(t("Codice ABI"), 10) + QLatin1Char(' ') + colonnaBanche(t("Codice CAB"), 12)
                           + QLatin1Char(' ') + colonnaBanche(t("NOTE"), 40) + QLatin1Char(' ')
                           + colonnaBanche(t("Riferimento mittente"), 26) + QLatin1Char(' ')
                           + colonnaBanche(t("Conto ordinante"), 12)});
    }
    if (banche.isEmpty()) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Nessun dato da stampare."), didascalia);
        return false;
    }
    avvisi().cursoreAttesa(true);
    InizializzaStampante(v);
    v.setOffsetX(5);
    v.setOffsetY(0);
    intestazioneBanche(v);
    const Sessione &s = Sessione::corrente();
    int righe = 0;
    for (const QStringList &banca : std::as_const(banche))
        for (const QString &riga : banca) {
            // Counts lines, not banks, and tests before drawing, so a page is closed only when
            // another line follows. 22 banks take 66 lines, so bank 23 puts two lines on this page
            // and its third on the next; 68 banks fill exactly three pages without opening a
            // fourth.
            if (righe == RighePaginaBanche) {
                v.setCurrentX(0);
                v.DrawText(QString(100, QLatin1Char('-')));
                v.setFontBold(true);
                v.setCurrentX(0);
                v.DrawText(QStringLiteral("ELABORATA PRESSO: ") + colonnaBanche(s.RagioneSocialeInstallazione, 40)
                           + QStringLiteral(" P.I.") + colonnaBanche(s.PartitaIvaInstallazione, 11)
                           + QStringLiteral(" Segue ---> "));
                v.NewPage();
                ReimpostaPaginaStampante(v);
                // Comes after NewPage because it prints v.page(), and it takes off the bold set
                // for the closing line.
                intestazioneBanche(v);
                righe = 0;
            }
            v.setCurrentX(0);
            v.DrawText(riga);
            ++righe;
        }
    avvisi().cursoreAttesa(false);
    return v.EndDoc(finestra);
}
