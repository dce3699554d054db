#pragma once

#include "controls/AnagraficaBase.h"

#include <QList>
#include <QString>

// The payment terms [Pagamenti]: instrument, instalments, start of the day count, first
// instalment, collection charges, payment discount and the agents' commission rules that
// documents, the due-date schedule and the commission posting read.
class Pagamenti : public AnagraficaBase
{
public:
    explicit Pagamenti(DatabaseAzienda &db);

    // Three digits; empty for a code whose number is 0; text with other characters unchanged.
    static QString formattaCodice(const QString &testo);
    static bool codiceAccettabile(const QString &codice);

    struct Opzione
    {
        QString codice;
        QString pulsante; // object name of its option button
    };
    // The codes of each option group in the order of its buttons.
    static QList<Opzione> tipiPagamento();
    static QList<Opzione> iniziScadenza();
    static QList<Opzione> primeRate();
    static QList<Opzione> calcoliProvvigioni();
    static QList<Opzione> maturazioniProvvigioni();

    // The instrument's description; empty for a code outside the list.
    static QString TipoPagToDesPag(const QString &tipo);

    struct Dati
    {
        QString descrizione;
        QString tipo;
        QString inizio;
        QString giornoFisso;
        QString numeroRate;
    };
    enum class Campo { Nessuno, Descrizione, Tipo, GiornoFisso, NumeroRate };
    // First failure wins: beep and its message titled `titolo`.
    static Campo verificaObbligatori(const Dati &d, const QString &titolo);
    // The fixed day of "Giorno fisso" terms: 1 to 31.
    static bool giornoFissoValido(const QString &testo);
};
