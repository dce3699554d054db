#pragma once

#include "production/clsDistinteBasi.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class DatabaseAzienda;

// One line of the valued explosion as the valuation window shows it.
struct RigaValorizzazione
{
    int livello = 0;
    QString tipoComponente;
    QString stringaLivello; // the code after one "." per level
    QString descrizione;
    QString unitaMisura;
    double quantita = 0;
    double ricarico = 0;
    double valoreUnitario = 0; // value over quantity, 0 for no quantity
    double valore = 0;
    QString tipoScarico;
    QString tipoValorizzazione; // "S" for Null
    QString fornitore;          // supplier code, a blank and the supplier's name
    QString codiceRiordino;

    // The item code without its level dots.
    QString codice() const;
};

// What the valuation window asks for.
struct RichiestaValorizzazione
{
    QString codice;
    double quantita = 0;
    QString tipoValorizzazione; // the code passed ("" each row its own)
    QString tipoScarico;
    bool usaCostoStandardSeUCA0 = false;
    bool costiSemilavorati = false;
    bool schedeLavorazione = false;
    bool applicaRicarichi = false;
};

// The valuation window's engine: the kinds its combos offer, one valued explosion of a bill, the
// print of its lines and the options kept for every workstation.
class ValorizzazioneDiba
{
public:
    explicit ValorizzazioneDiba(DatabaseAzienda &db)
        : m_db(db)
    {}

    // The price lists as combo entries, "Prz Listino " and the number, with the number apart.
    static QList<std::pair<QString, QString>> VociListini(DatabaseAzienda &db);

    struct Risultato
    {
        EsitoDistinte esito;
        QList<RigaValorizzazione> righe; // in explosion order
        double valore = 0;               // of the bill
    };
    // Explodes and values the bill for the workstation; on a failure no line and the reason.
    Risultato elabora(const RichiestaValorizzazione &richiesta);

    // The bill item's description for the print heading (with its second description when item
    // descriptions are 30 characters long).
    QString descrizioneDistinta(const QString &codice);
    // A line's description as printed: indented by its level.
    QString descrizioneStampa(const RigaValorizzazione &r);
    // Writes the print's lines and prints them ("Stampa valorizzata diba.xml"); false when
    // cancelled or failed (the user has been told).
    bool stampa(const RichiestaValorizzazione &richiesta,
                const QList<RigaValorizzazione> &righe,
                double valore,
                QObject *finestra);

    // The window's choices, kept for every workstation: combo positions and ticks. The
    // semi-finished cost window keeps its four under names of its own.
    struct Opzioni
    {
        int tipoValorizzazione = 0;
        int tipoScarico = 0;
        bool usaCostoStandardSeUCA0 = false;
        bool costiSemilavorati = false;
        bool schedeLavorazione = false;
        bool applicaRicarichi = false;
    };
    Opzioni leggiOpzioni(bool semilavorato = false);
    [[nodiscard]] bool scriviOpzioni(const Opzioni &o, bool semilavorato = false);

private:
    DatabaseAzienda &m_db;
};
