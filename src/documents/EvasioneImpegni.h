#pragma once

#include "documents/Documento.h"

#include <QList>
#include <QString>

class DatabaseAzienda;

// The fulfilment of customer commitments by a DDT or invoice made from them. The rows that name
// a commitment row (its number in "N.O/I") become one fulfilment movement, linked to the
// document's own movement, and raise the fulfilled quantities of the commitment rows on their
// stored values; the commitment headers are stamped. Both run inside the transaction that saves
// or deletes the document, after its rows are written, so a document abandoned before its save
// records nothing and a failure leaves everything as it was.

inline const QString NotaMovimentoEvasione = QStringLiteral("MOVIM.EVASIONE AUTOMATICI");

// The fulfilment recorded earlier by the document of the movement is undone (stock, fulfilled
// quantities, rows); then, when `registra` is true or an earlier one was undone, the document's
// rows are recorded again. A commitment whose reason has no fulfilment reason stops the save
// with the lookup's message.
[[nodiscard]] bool AggiornaEvasioneImpegni(DatabaseAzienda &db,
                                           const TestataDocumento &t,
                                           const QList<RigaDocumento> &righe,
                                           bool registra,
                                           qint32 token,
                                           const QString &titolo);

// The fulfilment recorded by the document of the movement undone, as when it is deleted.
[[nodiscard]] bool StornaEvasioneImpegni(DatabaseAzienda &db,
                                         qint32 movimentoDocumento,
                                         qint32 token,
                                         const QString &titolo);
