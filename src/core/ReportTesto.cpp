/*
 * Turns a file of rows into a paged one: the source is read whole, an output list is built page by
 * page, and the result is written in one go at the end. StampaReportTesto drops the blank headings
 * and footers at the end of its lists, while copiaImpaginata, behind both CopiaTestoImpaginato
 * functions, writes a fixed number of them through the exported page-building steps. Both count
 * the body lines of the current page and close it only when one more row needs room.
 * CopiaTestoNumerato adds no lines and only replaces some by their position.
 */
#include "core/ReportTesto.h"

#include "core/Formattazione.h"
#include "core/Percorsi.h"
#include "core/TestoAnsi.h"

#include <QFile>
#include <QtDebug>

namespace {

constexpr int larghezzaLayout = 131;
// Must match what EtichettaPagina returns: 5 characters for "Pag: ", 5 for the number and 4 for "
// ===".
constexpr int lunghezzaEtichetta = 14;

bool leggiRighe(const QString &percorso, QStringList &righe)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning() << "Report di testo: impossibile leggere" << percorso << f.errorString();
        return false;
    }
    righe = TestoAnsi::righe(f.readAll());
    return true;
}

bool scriviRighe(const QString &percorso, const QStringList &righe)
{
    if (!ScriviFileAtomico(percorso, TestoAnsi::unisciRighe(righe))) {
        qWarning() << "Report di testo: impossibile scrivere" << percorso;
        return false;
    }
    return true;
}

// How many of the texts count: up to the last one that is not blank once trimmed.
int testiUsati(const QStringList &testi, int massimo)
{
    // Blank texts before the last used one still count, so a gap between headings is kept: "A",
    // "", "B", "" gives 3.
    int n = 0;
    for (int i = 0; i < qMin(int(testi.size()), massimo); ++i)
        if (!testi.at(i).trimmed().isEmpty())
            n = i + 1;
    return n;
}

void riempiDiagonale(QStringList &uscita, int righe)
{
    // The star moves one column right per line and ends in column 131: three lines get 128, 129
    // and 130 spaces before it. With more than 131 lines the count would start below zero, so the
    // first stars stay in column 1.
    for (int k = 1; k <= righe; ++k)
        uscita.append(QString(qMax(0, larghezzaLayout - righe + k - 1), u' ') + u'*');
}

bool copiaImpaginata(const QString &origine,
                     const QString &destinazione,
                     int righePagina,
                     int vuote,
                     QStringList intestazioni,
                     int numeroIntestazioni,
                     const QStringList &piedi,
                     bool diagonale)
{
    QStringList sorgente;
    if (!leggiRighe(origine, sorgente))
        return false;
    // Two of the n lines go to the footers, so the minimum of 5 leaves at least three for the
    // body.
    const int n = qMax(righePagina, 5);
    // Padding and then cutting gives exactly numeroIntestazioni headings, which keeps the pages
    // equally tall whatever the caller passes.
    while (intestazioni.size() < numeroIntestazioni)
        intestazioni.append(QString());
    intestazioni = intestazioni.mid(0, numeroIntestazioni);
    const QStringList intestazionePagina = QStringList(vuote, QString()) + intestazioni;
    QStringList uscita;
    int contatore = 0;
    ScriviRigheIntestazione(uscita, int(intestazionePagina.size()), intestazionePagina);
    for (const QString &riga : sorgente) {
        // Counted before the row is written, so a source that exactly fills a page does not open
        // an empty one after it. With n = 60 the body holds 58 rows and row 59 starts the next
        // page; the counter then becomes 1 for that row, after ScriviPiePagina has set it to 0.
        if (++contatore > n - 2) {
            ScriviPiePagina(uscita, contatore, piedi);
            ScriviRigheIntestazione(uscita, int(intestazionePagina.size()), intestazionePagina);
            contatore = 1;
        }
        uscita.append(riga);
    }
    // The filling needs the number of rows on the last page, so it must come before
    // ScriviPiePagina, which clears the counter. With no rows the result is one page with an empty
    // or diagonal body.
    if (diagonale)
        RiempiPaginaDiagonale(uscita, contatore, n);
    else
        RiempiPaginaVuota(uscita, contatore, n);
    ScriviPiePagina(uscita, contatore, piedi);
    return scriviRighe(destinazione, uscita);
}

} // namespace

QString EtichettaPagina(int pagina)
{
    QString numero = QString::number(pagina);
    return QStringLiteral("Pag: ") + AllineaTestoDestra(numero, 5) + QStringLiteral(" ===");
}

bool StampaReportTesto(const QString &origine,
                       const QString &destinazione,
                       int righePagina,
                       const QStringList &intestazioni,
                       const QStringList &piedi,
                       int rigaPagina,
                       bool diagonale)
{
    const int n = qMax(righePagina, 5);
    const int h = testiUsati(intestazioni, 9);
    const int f = testiUsati(piedi, 4);
    // At least 1, since n is 5 or more and f at most 4: each page can take a row.
    const int corpo = n - f;
    const bool conEtichetta = rigaPagina >= 1 && rigaPagina <= h;
    // The tag replaces the end of the heading, so a shorter one has no room for it. Tested before
    // the source is read, so a refusal leaves the destination untouched.
    if (conEtichetta && intestazioni.at(rigaPagina - 1).size() < lunghezzaEtichetta) {
        qWarning() << "Report di testo: intestazione troppo corta per il numero di pagina";
        return false;
    }
    QStringList sorgente;
    if (!leggiRighe(origine, sorgente))
        return false;

    int pagina = 0;
    QStringList uscita;
    // Each call starts a page and raises the page number when there is a tag, so it must run
    // exactly once per page. A heading of 131 characters keeps its first 117 before the tag.
    const auto intestazione = [&] {
        uscita.append(QString());
        for (int i = 0; i < h; ++i) {
            QString testo = intestazioni.at(i);
            if (conEtichetta && i == rigaPagina - 1)
                testo = testo.left(testo.size() - lunghezzaEtichetta) + EtichettaPagina(++pagina);
            uscita.append(testo);
        }
    };
    const auto pie = [&] { ScriviRigheIntestazione(uscita, f, piedi); };

    intestazione();
    int contatore = 0;
    for (const QString &riga : sorgente) {
        // With 60 lines per page and two footers the body holds 58 rows, and row 59 closes the
        // page and opens the next.
        if (++contatore > corpo) {
            pie();
            intestazione();
            contatore = 1;
        }
        uscita.append(riga);
    }
    // Fills the last page so that its footers stand as low as on the others: 10 rows in a body of
    // 58 leave 48 lines to add.
    const int mancanti = qMax(0, corpo - contatore);
    if (diagonale)
        riempiDiagonale(uscita, mancanti);
    else
        uscita.append(QStringList(mancanti, QString()));
    pie();
    return scriviRighe(destinazione, uscita);
}

// With 66 printed lines, three headings and two footers this gives 62: one empty line, three
// headings and those 62 make 66 again. The lower limit leaves one body line above the footers.
int RighePaginaReportStampato(int righeStampate, const QStringList &intestazioni, const QStringList &piedi)
{
    // A page is an empty line, the headings and the lines per page (body and footers).
    return qMax(righeStampate - 1 - testiUsati(intestazioni, 9), testiUsati(piedi, 4) + 1);
}

bool CopiaTestoImpaginato(const QString &origine,
                          const QString &destinazione,
                          int righePagina,
                          const QStringList &intestazioni,
                          const QStringList &piedi,
                          bool diagonale)
{
    return copiaImpaginata(origine, destinazione, righePagina, 4, intestazioni, 4, piedi, diagonale);
}

bool CopiaTestoImpaginatoEsteso(const QString &origine,
                                const QString &destinazione,
                                int righePagina,
                                const QStringList &intestazioni,
                                const QStringList &piedi,
                                bool diagonale)
{
    // Two empty lines and seven headings make pages of n + 9 lines, one more than in
    // CopiaTestoImpaginato.
    return copiaImpaginata(origine, destinazione, righePagina, 2, intestazioni, 7, piedi, diagonale);
}

bool CopiaTestoNumerato(
    const QString &origine, const QString &destinazione, int righePagina, const RigheNumerate &righe, int &numeroPagina)
{
    QStringList sorgente;
    if (!leggiRighe(origine, sorgente))
        return false;
    const int n = qMax(righePagina, 5);
    QStringList uscita;
    for (int i = 0; i < sorgente.size(); ++i) {
        // Positions start at 1, so a field left at 0 in RigheNumerate matches no line. When two
        // positions are equal the first test wins, and a page line hidden that way does not raise
        // the number either.
        const int posizione = i % n + 1;
        if (posizione == righe.rigaA) {
            uscita.append(righe.testoA);
        } else if (posizione == righe.rigaB) {
            uscita.append(righe.testoB);
        } else if (posizione == righe.rigaPagina) {
            QString testo = sorgente.at(i);
            QString numero = QString::number(numeroPagina) + u'/' + righe.totalePagine.trimmed();
            // 120 characters of the source line and 11 for "page/total" make up the 131 of the
            // layout.
            uscita.append(AllineaTestoSinistra(testo, 120) + AllineaTestoDestra(numero, 11));
            // Raised in the caller's variable, so a following file can go on from it. A last page
            // too short to reach this position is not counted.
            ++numeroPagina;
        } else {
            uscita.append(sorgente.at(i));
        }
    }
    return scriviRighe(destinazione, uscita);
}

void ScriviRigheIntestazione(QStringList &uscita, int numero, const QStringList &testi)
{
    // Writes exactly `numero` lines: surplus texts are dropped and missing ones become empty
    // lines, so the page height does not depend on the list.
    for (int i = 0; i < numero && i < testi.size(); ++i)
        uscita.append(testi.at(i));
    for (int i = int(testi.size()); i < numero; ++i)
        uscita.append(QString());
}

void ScriviIntestazionePagina(QStringList &uscita, int &contatore, const QStringList &intestazioni)
{
    ScriviRigheIntestazione(uscita, 4, QStringList(4, QString()));
    ScriviRigheIntestazione(uscita, 4, intestazioni);
    // The counter covers body lines only, so the eight lines just written leave it at zero.
    contatore = 0;
}

void ScriviPiePagina(QStringList &uscita, int &contatore, const QStringList &piedi)
{
    ScriviRigheIntestazione(uscita, 2, piedi);
    contatore = 0;
}

void RiempiPaginaVuota(QStringList &uscita, int contatore, int righePagina)
{
    // With 60 lines per page and 50 rows written, adds 8 lines; a full body gets none.
    for (int i = contatore + 1; i <= righePagina - 2; ++i)
        uscita.append(QString());
}

void RiempiPaginaDiagonale(QStringList &uscita, int contatore, int righePagina)
{
    riempiDiagonale(uscita, qMax(0, righePagina - 2 - contatore));
}
