#pragma once

#include "printing/ParametriReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

#include <utility>

class DatabaseAzienda;
class QObject;

// What the stock analysis of a deposit covers; an empty text sets no bound.
struct SelezioneAnalisiMagazzino
{
    QString daArticolo, aArticolo;
    QString gruppo, sottogruppo;
    QString fornitore;
    QString linea;
    QString deposito;
    bool obsoleti = false;
    bool perLotti = false;
};

// The kinds of the analysis prints and their options.
struct StampaAnalisiMagazzino
{
    enum Tipo { Giacenze, GiacenzeLotti, OrdinatoImpegnato, SottoSopraScorta, Invenduto };
    Tipo tipo = Giacenze;
    bool perCodice = true;      // stock on hand: by code, else by description
    bool escludiZero = false;   // stock on hand: without the items with nothing on hand
    bool conZeri = false;       // ordered/committed: also the items with nothing ordered or committed
    bool sopra = false;         // over the maximum, else under the minimum
    bool disponibilita = false; // on availability, else on the stock on hand
    bool dallaData = false;     // unsold since `data`, else beyond each item's months
    QDate data;
    QDate oggi = QDate::currentDate(); // the months since the last sale are counted to this day
};

// The stock-analysis work table [Elaborazione analisi magazzino] of a deposit and its five
// prints. Every value is bound.
class AnalisiMagazzino
{
public:
    static inline const QString Tabella = QStringLiteral("Elaborazione analisi magazzino");

    explicit AnalisiMagazzino(DatabaseAzienda &db);

    // One transaction: the items that have no progressive row in any deposit get a zero row in
    // the deposit, then the workstation's rows are refilled, one per item (per item and lot)
    // with rows in the deposit passing the filters. False on an error (nothing changed).
    [[nodiscard]] bool GeneraDatiAnalisiMagazzino(const QString &postazione, const SelezioneAnalisiMagazzino &s);
    // "Impegnato ODP" of the workstation's rows: what released production orders still require
    // from the deposit (from the deposits of own goods when it is empty); one statement.
    [[nodiscard]] bool CalcolaImpegnatoODP(const QString &postazione, const QString &deposito);

    static IstruzioneReport istruzione(const DatabaseAzienda &db,
                                       const QString &postazione,
                                       const StampaAnalisiMagazzino &p);
    static QString titolo(const StampaAnalisiMagazzino &p);
    static QString layout(StampaAnalisiMagazzino::Tipo tipo);
    // The layout's text parameters ("@dacodice" ...) come from the window, "@elaboratopresso" is
    // added here; false when nothing was printed.
    bool stampa(const QString &postazione,
                const StampaAnalisiMagazzino &p,
                QList<std::pair<QString, QString>> parametri,
                QObject *finestra);

    // The descriptions the selection fields show; nullopt when the archive lacks the code.
    std::optional<QString> descrizioneGruppo(const QString &gruppo, const QString &sottogruppo = {});
    std::optional<QString> descrizioneLinea(const QString &linea);
    // "Deposito" of the company record, trimmed.
    QString depositoPredefinito();

private:
    std::optional<QString> leggi(const QString &sql, const QVariantList &valori);

    DatabaseAzienda &m_db;
};
