#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>
#include <QStringList>

class QObject;

// The fulfilment reasons [Causali evasione]: for each reason of supplier-order or commitment rows,
// the four warehouse reasons its fulfilment uses. Every code is a warehouse reason of three
// digits; the registry does not require it to exist among the warehouse reasons.
class CausaliEvasione : public AnagraficaBase
{
public:
    explicit CausaliEvasione(DatabaseAzienda &db);

    inline static const QString TitoloStampa = QStringLiteral("STAMPA CAUSALI EVASIONE");
    // The four reason columns, in the order of the window's rows.
    static const QStringList &colonneCausali();

    // Three digits through the mask "000"; a key whose number is 0 (or an empty one) is no key.
    static QString formattaChiave(const QString &testo);
    static QString formattaCausale(const QString &testo);
    static bool chiaveAccettabile(const QString &chiave);

    // The warehouse reason's description, empty when it does not exist.
    QString descrizioneCausale(const QString &codice);
    // The first empty of the four reasons (its index), told with its message; -1 when all are given.
    int verificaObbligatori(const QStringList &causali, const QString &titolo);

    // What fulfilling documents of these order or commitment reasons lacks, all at once: one line
    // per reason naming the registry and the reasons to fill there (the fulfilment reason, and
    // the DDT reason for "DDT IMPEGNO" or the invoice reason for "FATTURA IMPEGNO"); a reason
    // counts as missing when it is empty or no warehouse reason. Empty when nothing lacks.
    static QStringList impostazioniMancanti(DatabaseAzienda &db, const QStringList &causali, const QString &modo);
    // The message of those lines, ending with what was not done.
    static QString testoMancanti(const QStringList &mancanti, const QString &conclusione);

    // The registry print: every row with the descriptions of its five reasons, by key.
    static QString sqlStampa();
    bool stampa(QObject *finestra);
};
