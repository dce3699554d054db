#pragma once

#include "controls/RigheTrasferimento.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// Rows copied from a spreadsheet (item code, description, quantity, unit price) and pasted into
// a window with a row grid: the clipboard's text read into cells, the items the master lacks
// created, and the rows handed to the window's own row entry (DestinazioneTrasferimento).

inline constexpr int MassimeRigheIncollate = 9999;
inline constexpr int ColonneIncollate = 4;
// Beyond this a cell is cut: no field of a row takes more.
inline constexpr int MassimaCellaIncollata = 1024;

// The text as a spreadsheet puts it on the clipboard: cells parted by tabs, rows by line ends
// (CR LF, LF or CR); a cell opening with a quote that closes before a tab or line end may hold
// tabs and line ends, two quotes standing for one (a quote left open is a character of the
// cell). At most MassimeRigheIncollate rows of ColonneIncollate cells; the rest is dropped.
QList<QStringList> CelleIncollate(const QString &testo);

struct OpzioniIncolla
{
    TipoCorpo destinazione = TipoCorpo::Documento;
    QString tipoDocumento; // the document's type ("FATTURA", "ORDINE", ...); empty for the others
    QString unitaMisura, codiceIva, contropartitaCosto, contropartitaRicavo;
    bool aggiornaCostoStandard = false;
    bool trasferisciPrezzi = false;
    int lunghezzaDescrizione = 30;
    QDate oggi; // fulfilment date of orders, commitments and quotations
    qint32 hWnd = 0;
};

// Why the rows up to the first without a code cannot be taken (a quantity or a price beyond an
// amount's range, named with its row from 1); empty when they can.
QString RifiutoRigheIncollate(const QList<QStringList> &righe);

// The company's proposals for new items, from the first row of [Tabella Azienda] (Null is empty).
struct PredefinitiArticoliNuovi
{
    QString unitaMisura, codiceIva, scaglione, contropartitaCosto, contropartitaRicavo;
};
PredefinitiArticoliNuovi LeggiPredefinitiArticoliNuovi(DatabaseAzienda &db);

// The code of a row: column 0 trimmed and upper-cased.
QString CodiceIncollato(const QStringList &riga);

// The items the master lacks, for the rows up to the first without a code ("-D", "-M" and
// codes already in the master skipped), written in one transaction: all or none. The codes
// created come back in `creati`. False when the database refused one (its error on the database).
[[nodiscard]] bool CreaArticoliIncollati(DatabaseAzienda &db,
                                         const QList<QStringList> &righe,
                                         const OpzioniIncolla &o,
                                         QStringList *creati = nullptr);

// The rows to hand to the destination, up to the first without a code.
QList<RigaTrasferimento> RigheIncollate(const QList<QStringList> &righe, const OpzioniIncolla &o);
