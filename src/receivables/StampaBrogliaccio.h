#pragma once

#include "printing/ParametriReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DatabaseAzienda;
class QObject;

// What the journal prints: an empty text or an invalid date sets no condition.
struct SelezioneBrogliaccio
{
    bool fatture = false;    // invoices and credit notes, else delivery notes
    bool perCliente = false; // by counterpart, else by series and number
    bool commenti = true;    // analytic report: the descriptive rows too
    QDate daData = {}, aData = {};
    QString serie = {};
    QString daNumero = {}, aNumero = {};
    QString daCliente = {}, aCliente = {}; // the reports only
    QString causale = {}, descrizioneCausale = {};
    QString agente = {}, ragioneAgente = {};
};

// The journal of issued delivery notes or invoices: a synthetic report (a line a document), an
// analytic one (a line a row) over stored layouts, and the text print drawn page by page.
namespace StampaBrogliaccio {

// "Stampa brogliaccio D.d.T." or "Stampa brogliaccio Fatture/Note Credito".
QString titolo(bool fatture);
QString titoloReport(bool fatture, bool analitica);
// "Stampa brogliaccio.xml" or "Stampa brogliaccio sintetico.xml".
QString layout(bool analitica);
IstruzioneReport istruzione(const SelezioneBrogliaccio &s, bool analitica);

// Asks the destination and prints the report; false when cancelled or failed (the user has been
// told).
bool StampaReportBrogliaccioSintetico(DatabaseAzienda &db, const SelezioneBrogliaccio &s, QObject *finestra);
bool StampaReportBrogliaccioAnalitico(DatabaseAzienda &db, const SelezioneBrogliaccio &s, QObject *finestra);

// The text print.
constexpr int RighePaginaTesto = 64;

struct RigaTesto
{
    QString testo;
    bool grassetto = false;
};
using PaginaTesto = QList<RigaTesto>;

struct Testo
{
    bool archivioVuoto = false; // the table holds no document at all
    QList<PaginaTesto> pagine;  // body lines, page-break lines included
};

// The three heading lines under the frames: the selections and the two column headings.
QStringList intestazioneTesto(const SelezioneBrogliaccio &s);
// "Data: dd/mm/yyyy  Pag.    n".
QString dataEPagina(const QDate &oggi, int pagina);
// The pages' body lines; nullopt on a database error (logged). `stato` hears each document.
std::optional<Testo> pagineTesto(DatabaseAzienda &db,
                                 const SelezioneBrogliaccio &s,
                                 const std::function<void(const QString &)> &stato = {});
// Asks the destination, draws the pages under their heading and delivers them; false when
// cancelled, empty or failed (the user has been told).
bool StampaBrogliaccioTesto(DatabaseAzienda &db,
                            const SelezioneBrogliaccio &s,
                            QObject *finestra,
                            const std::function<void(const QString &)> &stato = {});

} // namespace StampaBrogliaccio
