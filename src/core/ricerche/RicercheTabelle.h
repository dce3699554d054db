#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

class DatabaseAzienda;

// Keyed lookups of price lists, currencies, payment terms, deposits, nations, languages,
// additional notes, product lines and merchandise groups. Keys are trimmed except where said.
bool EsisteListino(DatabaseAzienda &db, const QString &numero);
QString GetDescrizioneListino(DatabaseAzienda &db, const QString &numero); // untrimmed
QString GetValutaListino(DatabaseAzienda &db, const QString &numero);
QString GetValutaListinoBis(DatabaseAzienda &db, const QString &numero); // untrimmed, "" at once
bool IsListinoIvaInclusa(DatabaseAzienda &db, const QString &numero);

bool EsisteValuta(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneValuta(DatabaseAzienda &db, const QString &codice);
QString GetSimboloValuta(DatabaseAzienda &db, const QString &codice);
// A missing currency gives the company's amount decimals.
int GetDecimaliValuta(DatabaseAzienda &db, const QString &codice);
double GetCambioValuta(DatabaseAzienda &db, const QString &codice);

bool EsistePagamento(DatabaseAzienda &db, const QString &codice);
QString GetDescrizionePagamento(DatabaseAzienda &db, const QString &codice);
QString GetTipoPagamento(DatabaseAzienda &db, const QString &codice); // untrimmed
int GetNumeroRatePagamento(DatabaseAzienda &db, const QString &codice);
bool IsMaturazioneProvvigioniAutomatica(DatabaseAzienda &db, const QString &codice);

struct DatiPagamento
{
    QString descrizione;
    QString tipo;
    int numeroRate = 1;
    int giorniInizioScadenza = 0;
    QString inizioScadenza;
    int giornoFisso = 0;
    int giornoFissoDaFineMese = 0;
    int periodicita = 0;
    QString primaRata;
};
bool GetDatiPagamento(DatabaseAzienda &db, const QString &codice, DatiPagamento &dati);

// Deposits are sought untrimmed.
QString GetDescrizioneDeposito(DatabaseAzienda &db, const QString &codice);
QString GetIndirizzoDeposito(DatabaseAzienda &db, const QString &codice);
QString GetLocalitaDeposito(DatabaseAzienda &db, const QString &codice);
QString GetCapDeposito(DatabaseAzienda &db, const QString &codice);
QString GetProvinciaDeposito(DatabaseAzienda &db, const QString &codice);

int GetAreaNazione(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneNazione(DatabaseAzienda &db, const QString &codice);
QString GetCodiceISONazione(DatabaseAzienda &db, const QString &codice);
// "Italiano" for the code "0" when no row has it.
QString GetDescrizioneLingua(DatabaseAzienda &db, const QString &codice);
QString GetTestoNotaAggiuntiva(DatabaseAzienda &db, const QString &codice); // untrimmed
QString GetDescrizioneLinea(DatabaseAzienda &db, const QString &codice);
// Untrimmed; an empty subgroup becomes " " (the group's own row), also for the caller.
QString GetDescrizioneGruppoSottogruppo(DatabaseAzienda &db, const QString &gruppo, QString &sottogruppo);
