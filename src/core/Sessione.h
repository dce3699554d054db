#pragma once

#include "core/db/DatabaseAzienda.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// Company settings, read when a company opens (CaricaParametriAzienda).
struct ImpostazioniAzienda
{
    float OrigineXStampe = 0;
    float OrigineYStampe = 0;
    QString ValutaDiConto = QStringLiteral("L");
    QString SimboloValutaConto = QStringLiteral("Lit. ");
    QString DescrizioneValutaConto;
    int DecimaliImporti = 0;
    QString CodiceValutaLire;
    QString CodiceValutaEuro;
    double CambioFissoLireEuro = 1;
    int DecimaliCambi = 7;
    int DecimaliQuantita = 3;
    int DecimaliPrezziValutaConto = 2;
    bool MovimentaPerLotti = false;
    bool GestioneCostiLavorazione = false;
    QString CausaleCaricoProduzione;
    qint32 ArchivioContropartite = 0;
    int LunghezzaCodiceArticolo = 13;
    int LunghezzaDesArticolo = 30;
};

// Plain-text print settings, read at start-up from the user's settings.
struct ImpostazioniStampa
{
    QString FontNameStampa;
    int FontSizeStampa = 0;
    bool FontBoldStampa = false;
    bool FontItalicStampa = false;
    int RighePaginaStampa = 0;
};

// Values one window hands over to another.
struct ValoriConsegna
{
    int NumeroCopie = 0;
    bool RicercaInCorso = false;
    bool CaricamentoRecordInCorso = false;
    bool ValoreLinkRestituito = false;
    QPointer<QObject> FormMessaggioEmail;
    QVariant ModoGenerazione = 0;
    QString SerieGenerazione;
    bool EvasioneParziale = false;
    bool RiepilogaPerQuantita = false;
    QDate DataInizioScadenzeDiversa;
    QString OperazioneArchivi;
};

// The session of the running program: the open company database and the values the start-up
// and the company opening leave for every window. One per process, one thread. Engines take a
// DatabaseAzienda& of their own; windows reach the session's through here.
class Sessione
{
public:
    static Sessione &corrente();

    DatabaseAzienda &database() { return m_database; }

    // Empties the company session (another company is about to be opened); the database is
    // left to the caller.
    void azzeraAzienda();

    // Company session.
    QString CodiceAziendaAttiva;
    QString PathArchiviComuni;
    QString PathArchiviAzienda;  // as written in the parameter file
    QString PathDatabaseAzienda; // SQLite: the file; PostgreSQL: the database name
    QString IdPostazione;
    QString TipoDatabase;     // the parameter file's line as read
    QString UtenteDatabase;   // the parameter file's line as read
    QString PasswordDatabase; // in clear, in memory only
    QString UtenteCorrente;
    // The installation's firm, named in the headers of the registry prints.
    QString RagioneSocialeInstallazione;
    QString PartitaIvaInstallazione;
    bool TransazioniDisabilitate = false;

    ImpostazioniAzienda azienda;
    ImpostazioniStampa stampa;
    ValoriConsegna consegna;

private:
    DatabaseAzienda m_database;
};
