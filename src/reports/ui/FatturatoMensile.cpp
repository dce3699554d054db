/*
 * Loads a year's monthly turnover and turns it into bar values, captions and axis titles for a
 * chart, leaving the chart kind as the caller set it.
 */
#include "reports/ui/FatturatoMensile.h"

#include "core/Formattazione.h"
#include "core/Sessione.h"

#include <cmath>

bool CaricaGraficoMensile(
    DatabaseAzienda &db, const PeriodoFatturato &p, bool indicaValori, bool perCliente, DatiGrafico &grafico)
{
    std::array<Valuta, 12> mesi;
    Valuta massimo;
    // A failed read returns before the chart is touched, so the previous drawing's data survives.
    if (!GraficiFatturato::fatturatoMensile(db, p, mesi, massimo))
        return false;
    const auto &az = Sessione::corrente().azienda;
    // floor rounds down, not to nearest: 1234.90 is drawn as 1234 and -0.50 as -1.
    grafico.massimo = perCliente ? std::floor(massimo.toDouble()) : massimo.toDouble();
    grafico.valori.clear();
    grafico.testi.clear();
    const QStringList nomi = GraficiFatturato::nomiMesi();
    Valuta totale;
    for (int m = 0; m < 12; ++m) {
        grafico.valori << (perCliente ? std::floor(mesi[m].toDouble()) : mesi[m].toDouble());
        grafico.testi << (indicaValori ? nomi[m] + QStringLiteral("  ") + FormattaImporto(mesi[m]) : nomi[m]);
        // Adds the exact amounts, so a customer's total in the title can differ from the sum of
        // the whole-unit bars.
        totale += mesi[m];
    }
    grafico.titoloY = QStringLiteral("Fatturato in ")
                      + (perCliente ? az.DescrizioneValutaConto : az.SimboloValutaConto.left(5));
    if (!indicaValori)
        grafico.titoloX = QStringLiteral("Mese");
    else if (perCliente)
        grafico.titoloX = QStringLiteral("Mese (totale fatt. : ") + FormattaImporto(totale) + QLatin1Char(')');
    else
        grafico.titoloX = QStringLiteral("Mese  (totale fatt.: ") + FormattaImporto(totale) + QLatin1Char(')');
    return true;
}
