#pragma once

#include "core/Valuta.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class DatabaseAzienda;
class QFontMetricsF;
class QObject;
class QPainter;

// The invoiced turnover of a period: the documents of [Fatture] dated in it (customers and
// suppliers alike), each total converted by its rate, credit notes negative.
struct PeriodoFatturato
{
    int anno = 0;
    int mese = 0;                                  // 1-12; 0 the whole year
    bool soloImponibile = false;                   // taxable totals instead of totals with VAT
    bool escludiAutofatture = false;               // leaves out self-invoices and integration documents
    std::optional<QString> cliente = std::nullopt; // one customer's documents; nullopt the whole company
};

// One chart: its points with their values and texts, drawn in one of the eleven kinds.
struct DatiGrafico
{
    int tipo = 4; // position in TipiGrafico, from 1
    QList<double> valori;
    QStringList testi;
    // The end of each text that a cut never takes (a value after a name), or empty.
    QStringList code;
    QString titoloX, titoloY;
    double massimo = 0; // top of the vertical axis
};

namespace GraficiFatturato {

// The chart kinds, in list order ("Barra 3D" is the fourth).
QStringList tipi();
QStringList nomiMesi();
// The years offered: 1998 to the year after the current one.
QStringList anni();

// The twelve month totals of the year in the account currency, and the highest that any month
// total reached while the documents were added (at least 0); false when the documents could not
// be read (the user has been told).
bool fatturatoMensile(DatabaseAzienda &db, const PeriodoFatturato &p, std::array<Valuta, 12> &mesi, Valuta &massimo);

// The value axis of a chart: round steps from zero (or the lowest value) past the highest, each
// label with the decimals of the step.
struct Scala
{
    double minimo = 0, massimo = 1, passo = 1;
    QList<double> valori;
    QStringList testi;
};
Scala scala(double minimo, double massimo);
// The colour of point i of a chart of `quanti` points: all different up to a dozen and beyond.
QColor colore(int i, int quanti);
// A point text in `spazio`: when too long its start is kept, never its `coda`.
QString testoTagliato(const QFontMetricsF &fm, const QString &testo, const QString &coda, double spazio);

// Draws the chart in the area of the painter: the plain kind nearest to the chosen one (pies,
// bars, horizontal bars, lines, area, points, polar, high-low sticks; the 3D kinds flat).
void disegna(QPainter &p, const QRectF &area, const DatiGrafico &g);

// The chart on a page of its own under a title and a subtitle, painted at (x, y) millimetres
// in the size given; false when cancelled or failed.
struct PaginaGrafico
{
    QString titolo, sottotitolo;
    double puntiSottotitolo = 12;
    double x = 5, y = 40, larghezza = 160, altezza = 120;
    bool orizzontale = false;
};
bool stampa(const DatiGrafico &g, const PaginaGrafico &pagina, QObject *finestra);

} // namespace GraficiFatturato

// The customer ranking of a period: each workstation keeps its own last ranking in
// [Graduatoria Clienti].
class GraduatoriaClienti
{
public:
    static inline const QString Tabella = QStringLiteral("Graduatoria Clienti");

    struct Voce
    {
        QString codice, nome;
        Valuta fatturato;
    };

    explicit GraduatoriaClienti(DatabaseAzienda &db);

    // Replaces the workstation's ranking in one transaction. A period without documents keeps
    // the previous ranking (`trovati` false). False on a failure, which leaves the previous rows.
    bool elabora(const QString &postazione, const PeriodoFatturato &p, bool &trovati);
    // The highest turnovers first.
    QList<Voce> prime(const QString &postazione, int quante = 20);

private:
    DatabaseAzienda &m_db;
};
