#pragma once

#include "rules/RicercheDocumenti.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// Planning of deferred invoices: which DDT go into which invoice, written as the lines of the
// deferred-invoicing plan. Nothing here changes a DDT: the run that saves the invoices marks them.

// The DDT to consider; every bound is included. A series bound of "*" takes every series.
struct SelezioneDDTDaFatturare
{
    QDate daData, aData;
    qint64 daCliente = 1, aCliente = 999999;
    qint64 daNumero = 1, aNumero = 999999;
    QString daSerie = QStringLiteral("*"), aSerie = QStringLiteral("*");
    QString causaleDDT; // empty: any causal
};

// What the planned invoices get: causal, date text, series, first number, competence date text.
struct DatiFattureDifferite
{
    QString causale, descrizioneCausale;
    QString data;
    QString serie;
    qint64 numero = 1;
    QString competenza;
};

struct PianoFattureDifferite
{
    int fatture = 0;
    QList<QStringList> righe; // fields of the plan lines, in plan order
};

// The invoice counter of the series plus one (1 without a counter, or on a read error).
qint64 TrovaNumeroFattura(DatabaseAzienda &db, const QString &serie);
// `numero`, raised while an invoice of the series holds it.
qint64 NumeroFatturaLibero(DatabaseAzienda &db, qint64 numero, const QString &serie);

// Clears the transient "in the plan" mark (3) of the DDT dated in the range, left by a run of an
// earlier version or an interrupted one.
[[nodiscard]] bool RipristinaFlagDDTGiaConsiderati(DatabaseAzienda &db, const QDate &da, const QDate &a);

// The plan of the selection: eligible DDT in key order (number, then series); a DDT that allows
// a summary invoice takes every later eligible DDT with a summary flag and the same 21 header
// values; every other DDT is an invoice of its own. Invoice numbers start at the first free one
// from `dati.numero` and skip numbers held meanwhile. Nullopt on a database error.
std::optional<PianoFattureDifferite> PianificaFattureDifferite(DatabaseAzienda &db,
                                                               const SelezioneDDTDaFatturare &selezione,
                                                               const DatiFattureDifferite &dati);

// One line of the plan as the manual selection shows it: the plan's fields trimmed, the DDT's
// counterpart, recap and destination (empty when the DDT is gone).
struct RigaSelezioneDDT
{
    bool scelta = false;
    QString numeroFattura, serieFattura, dataFattura;
    QString numeroDDT, serieDDT, dataDDT;
    QString causale, descrizioneCausale;
    DatiTestataDocumento ddt;
};

// The plan's lines with their DDT; an empty list when the plan is missing.
QList<RigaSelezioneDDT> CaricaRigheSelezioneDDT(DatabaseAzienda &db, const QList<QStringList> &piano);

// The plan of the ticked lines: the first invoice gets `numero`, each further invoice of the plan
// the next number free in the series; lines that shared an invoice still share one. Every line
// gets `serie` and the competence date (blank when it is no date).
QList<QStringList> RinumeraSelezioneDDT(DatabaseAzienda &db,
                                        const QList<RigaSelezioneDDT> &righe,
                                        qint64 numero,
                                        const QString &serie,
                                        const QString &competenza);
