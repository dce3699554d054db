#pragma once

#include "controls/AnagraficaBase.h"

#include <QString>
#include <QStringList>

#include <optional>

// The movement reasons [Causali di Magazzino] as their window keeps them: codes, checks,
// the lists the window offers, the descriptions of the codes a reason names, and the list
// print. A code is three digits; 0 is no code.
class CausaliMagazzino : public AnagraficaBase
{
public:
    explicit CausaliMagazzino(DatabaseAzienda &db);

    // Three digits; empty for an empty text or 0; a text with other characters stays as typed.
    static QString formattaCodice(const QString &testo);
    static bool codiceAccettabile(const QString &codice);

    // The stock direction of the five stock operators (initial stock, loads, other loads,
    // unloads, other unloads): " + Incremento", " - Decremento" or empty.
    static QString getOperativitaEsistenza(const QString &giacenzaIniziale,
                                           const QString &carichi,
                                           const QString &altriCarichi,
                                           const QString &scarichi,
                                           const QString &altriScarichi);
    // The characters an operator column accepts besides blank (the last-purchase and
    // last-sale operators take "=" and "0" only).
    static QString caratteriOperatore(int indiceOperatore);

    // Which operator fields the window keeps open and which it locks, from the operators typed
    // (seventeen texts in column order): the first filled group decides. Indexes are operator
    // positions; fields in neither list keep their state.
    struct Abilitazioni
    {
        QList<int> abilita;
        QList<int> blocca;
    };
    static Abilitazioni razionalizza(const QStringList &operatori);

    static QStringList tipiDDT();
    static QStringList tipiFattura();
    // Every layout name of the parametric prints, in name order.
    QStringList nomiStampeParametriche();

    std::optional<QString> descrizione(const QString &codice);
    std::optional<QString> descrizioneDeposito(const QString &codice);
    // A transport causal: [Spedizioni] rows of kind "C".
    std::optional<QString> descrizioneTrasporto(const QString &codice);

    struct Dati
    {
        QString codice;
        QString descrizione;
        int tipoDDT = 0;
        QString causaleTrasporto;
        int tipoFattura = 0;
    };
    enum class Campo { Nessuno, Codice, Descrizione, CausaleTrasporto, TipoFattura };
    // The checks before saving, in order, with their messages.
    Campo verificaObbligatori(const Dati &d, const QString &titolo);

    // Every reason in code order, with the texts of its codes, for the list print.
    static QString sqlStampa();

protected:
    // A reason that movements or another reason still name is kept.
    bool prima_di_eliminare(const QString &chiave) override;
};
