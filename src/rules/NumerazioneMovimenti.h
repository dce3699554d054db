#pragma once

#include "rules/RigaMagazzino.h"
#include "rules/SerieDocumenti.h"

#include <QDate>
#include <QString>

#include <optional>

class DatabaseAzienda;
class FilaPostgres;

// Movement numbers ("Numero Movimento" of [Movimenti Magazzino]).

// The next movement number: the highest stored number plus one (1 on an empty ledger). Called
// inside the transaction that writes the movement, it first takes the numbering lock, so two
// workstations never get the same number and a rollback loses none; outside one it is only a
// proposal. From 999,999,999 on it warns and still returns the number. nullopt on a database
// error.
std::optional<qint32> GetNuovoNumeroMovimento(DatabaseAzienda &db);
// The same on a server inside a transaction, queued on `fila` after what it holds (the lock,
// then the read under it): once the fila ran, NuovoNumeroMovimentoInFila() gives the number.
int AccodaNuovoNumeroMovimento(DatabaseAzienda &db, FilaPostgres &fila);
std::optional<qint32> NuovoNumeroMovimentoInFila(FilaPostgres &fila, int voce);
bool GetPrimoNumeroMovimento(DatabaseAzienda &db, qint32 &numero);
bool GetUltimoNumeroMovimento(DatabaseAzienda &db, qint32 &numero);
bool GetNumeroMovimentoSuccessivo(DatabaseAzienda &db, qint32 &numero);
bool GetNumeroMovimentoPrecedente(DatabaseAzienda &db, qint32 &numero);

// An automatic plain movement row copied from `sorgente` ("Movim. automatico ripristino
// impegnato"), applied to the stock progressives and stored unless its reason stores nothing.
// A failed stock update is shown with the caller's title and the row is still stored. False
// only when the row could not be written.
[[nodiscard]] bool ScriviMovimentoMagazzino(DatabaseAzienda &db,
                                            const QString &titolo,
                                            const RigaMagazzino &sorgente,
                                            qint32 numeroMovimento,
                                            int numeroRiga,
                                            const std::optional<QString> &causale = std::nullopt,
                                            std::optional<bool> storno = std::nullopt,
                                            std::optional<double> quantita = std::nullopt,
                                            std::optional<qint32> token = std::nullopt);

[[nodiscard]] bool CollegaMovimenti(DatabaseAzienda &db, qint32 movimento, qint32 collegato);

// The movement of a document: its row 0 by number, series and row letter; 0 when none.
qint32 GetNumeroMovimentoDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo);
// Headers of `tabella` whose "Numero Movimento" is lost get it back from their rows.
[[nodiscard]] bool RipristinaNumeroMovimentoDocumenti(DatabaseAzienda &db, const QString &tabella, const QString &tipo);
// An existing load movement of an incoming document; an empty value matches empty or Null.
bool CercaMovimentoCaricoDocumento(DatabaseAzienda &db,
                                   qint32 &movimento,
                                   qint64 numero,
                                   const QString &serie,
                                   const QString &deposito,
                                   const QDate &dataDocumento,
                                   const QString &tipoCliFor,
                                   const QString &controparte);
// "E" fulfilled, "P" partly, "I" not fulfilled; suspended rows left out (a Null state is
// confirmed, so its row counts).
QString GetStatoEvasioneDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo);
// "N" nothing confirmed, "C" all confirmed, "P" partly; suspended rows left out.
QString GetStatoConfermaDocumento(DatabaseAzienda &db, qint64 numero, const QString &serie, const QString &tipo);
