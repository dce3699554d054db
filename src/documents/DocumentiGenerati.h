#pragma once

#include "documents/GenerazioneDocumenti.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// The list of generated documents: one row per document of a plan (or every document of a
// type), with what the automatic selection reads of its counterpart.
struct RigaDocumentoGenerato
{
    qint64 numero = 0;
    QString serie; // trimmed
    QDate data;
    QString tipoCliFor, codice, ragioneSociale;
    QString gruppo, email;
};

// The list's caption for a document type; empty for a type that keeps the caption.
QString TitoloListaDocumentiGenerati(const QString &docVe);

// The invoices of a plan (deferred invoices or invoices from contracts): consecutive lines of one
// number and series give one row; the counterpart is read from the saved invoice (empty cells
// when it is not there; with `soloSalvati` such an invoice is left out).
QList<RigaDocumentoGenerato> DocumentiDelPiano(DatabaseAzienda &db,
                                               const QList<QStringList> &piano,
                                               bool soloSalvati = false);
// The documents a run saved (number, series, date), with their counterpart as stored.
QList<RigaDocumentoGenerato> DocumentiSalvati(DatabaseAzienda &db,
                                              const QString &docVe,
                                              const QList<DocumentoGenerato> &documenti);
// Every document of the type, by series and number; nullopt on a database error.
std::optional<QList<RigaDocumentoGenerato>> TuttiIDocumenti(DatabaseAzienda &db, const QString &docVe);

// The rules of the automatic selection; the indexes are the lists' entries.
struct CriteriSelezioneDocumenti
{
    QDate daData, aData;     // invalid: no bound
    int operatoreGruppo = 0; // 0 all, 1 equal to, 2 different from
    QString gruppo;          // as typed (the cell is compared with it)
    int statoEmail = 0;      // 0 all, 1 with an address, 2 without
    int modalitaCorrisp = 0; // 0 not defined (no test), 1 e-mail, 2 paper, 3 certified mail
};
// The rows that pass every rule, by index.
QList<int> RigheDaSelezionare(DatabaseAzienda &db,
                              const QList<RigaDocumentoGenerato> &righe,
                              const CriteriSelezioneDocumenti &criteri);

// One more month less a day after `da` (31/01 gives 27/02, 01/03 gives 31/03).
QDate FineMesePropostaSelezione(const QDate &da);
