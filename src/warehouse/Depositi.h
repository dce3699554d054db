#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>
#include <QVariantList>

#include <optional>

// The deposits [Depositi]: where stock is held. A code is six digits; 0 is no code.
class Depositi : public AnagraficaBase
{
public:
    explicit Depositi(DatabaseAzienda &db);

    // Six digits, zero-padded; empty for an empty text or a code whose number is 0; a text
    // with other characters stays as typed (the field then runs its lookup).
    static QString formattaCodice(const QString &testo);
    static bool codiceAccettabile(const QString &codice);

    // The highest code of the table, "000000" when it is empty.
    QString ultimoCodice();
    // The deposit's "descrizione"; nullopt when there is no such deposit.
    std::optional<QString> descrizione(const QString &codice);
    std::optional<QString> descrizioneNazione(const QString &codice);

    enum class Campo { Nessuno, Codice, Descrizione, Nazione };
    // The required fields, in order, each with its message; Nessuno when the row may be saved.
    Campo verificaObbligatori(const QString &codice,
                              const QString &descrizione,
                              const QString &nazione,
                              const QString &titolo);

    // The list print: the rows from `da` to `a` (either may be empty), in code order.
    static QString sqlStampa(const QString &da, const QString &a, QVariantList &valori);

protected:
    bool prima_di_salvare(const QString &chiave, QVariantMap &valori) override;
    // A deposit that stock rows or movements still name is kept: they would point at nothing.
    bool prima_di_eliminare(const QString &chiave) override;
};
