#pragma once

#include <QString>
#include <QStringList>

// Plain-text lists laid out in pages: the list procedures write their rows into a text file of
// the Temp folder, these copies turn it into pages with headings, page numbers and footers.
// Files are ANSI text (Windows-1252, CR LF). A layout line is 131 characters wide.

// The pages of a text report: an empty line, the headings up to the last one that is not blank,
// the body and the footers up to the last one that is not blank. The heading numbered
// rigaPagina (from 1) ends in the page tag "Pag: <n> ===", written over its last 14
// characters. Up to nine headings and four footers; fewer than 5 lines per page count as 5.
// False when a file cannot be read or written.
[[nodiscard]] bool StampaReportTesto(const QString &origine,
                                     const QString &destinazione,
                                     int righePagina,
                                     const QStringList &intestazioni,
                                     const QStringList &piedi,
                                     int rigaPagina,
                                     bool diagonale = false);

// The lines per page to give StampaReportTesto so that each of its pages, headings and footers
// included, fills at most `righeStampate` lines: the file printer breaks the page after that
// many lines, and a longer page would spill its last lines onto the next sheet. A page cannot
// be shorter than its empty line, its headings and five lines.
int RighePaginaReportStampato(int righeStampate, const QStringList &intestazioni, const QStringList &piedi);

// Pages of n + 8 lines: four empty lines, four headings, n - 2 body lines, two footers.
[[nodiscard]] bool CopiaTestoImpaginato(const QString &origine,
                                        const QString &destinazione,
                                        int righePagina,
                                        const QStringList &intestazioni,
                                        const QStringList &piedi,
                                        bool diagonale = false);
// The same with two empty lines and seven headings.
[[nodiscard]] bool CopiaTestoImpaginatoEsteso(const QString &origine,
                                              const QString &destinazione,
                                              int righePagina,
                                              const QStringList &intestazioni,
                                              const QStringList &piedi,
                                              bool diagonale = false);

// Copies in pages of n lines, the lines in positions a and b of each page (from 1) replaced by
// their texts and the line in position p by the page number line; numeroPagina goes on from
// the caller's value.
struct RigheNumerate
{
    int rigaA = 0;
    QString testoA;
    int rigaB = 0;
    QString testoB;
    int rigaPagina = 0;
    QString totalePagine;
};
[[nodiscard]] bool CopiaTestoNumerato(const QString &origine,
                                      const QString &destinazione,
                                      int righePagina,
                                      const RigheNumerate &righe,
                                      int &numeroPagina);

// The page-building steps, on the lines of the file being written.
void ScriviRigheIntestazione(QStringList &uscita, int numero, const QStringList &testi);
void ScriviIntestazionePagina(QStringList &uscita, int &contatore, const QStringList &intestazioni);
void ScriviPiePagina(QStringList &uscita, int &contatore, const QStringList &piedi);
void RiempiPaginaVuota(QStringList &uscita, int contatore, int righePagina);
// The rest of the page's body (n - 2 lines) as a diagonal whose last "*" stands in column 131.
void RiempiPaginaDiagonale(QStringList &uscita, int contatore, int righePagina);

// The page tag of page n: "Pag: ", n right-aligned in 5 characters, " ===".
QString EtichettaPagina(int pagina);
