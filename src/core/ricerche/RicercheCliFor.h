#pragma once

#include "core/Valuta.h"
#include "core/ricerche/RigaLetta.h"

#include <QString>
#include <QStringList>

#include <optional>

class DatabaseAzienda;

// Keyed lookups of customers ("C", [Anagrafica Clienti]) and suppliers ("F", [Anagrafica
// Fornitori]) by the trimmed code. The table follows the type letter by one of three rules:
// lenient (any letter but "F" reads customers), strict-empty (any other letter gives the
// missing result) and strict (any other letter is an error left in the database's
// ultimoErrore(), with the missing result). Letters are compared exactly.
enum class RegolaCliFor { Permissiva, StrettaVuota, Stretta };
// The table of a type letter under a rule; empty when the rule gives none.
QString TabellaCliFor(DatabaseAzienda &db, const QString &tipo, RegolaCliFor regola);
// The named columns of a customer's or supplier's row; nullopt when the rule gives no table or
// no row has the code.
std::optional<RigaLetta> RigaCliFor(
    DatabaseAzienda &db, const QString &tipo, const QString &codice, RegolaCliFor regola, const QStringList &colonne);

QString GetRagioneSocialeCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
QString GetRagioneSocialeCliForBis(DatabaseAzienda &db, const QString &codice, const QString &tipo);
QString GetRagioneSociale2CliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
QString GetCodiceSelezioneCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
QString GetEmailCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
QString GetPECCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetCodiceUnivocoPA(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetLinguaCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetCodiceNazioneCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetListinoCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetGruppoCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetAgenteCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetContropartitaCostoRicavoCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetNumeroCCCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetIBANCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetBBANCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
QString GetIBANBBANCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
Valuta GetFidoCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
double GetScontoArticoloCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
double GetSconto2ArticoloCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
int GetFatturaRiepilogativaCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
int GetModalitaCorrispCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
int GetTipoSoggettoFE(DatabaseAzienda &db, const QString &tipo, const QString &codice);
bool IsStampaPrezziInDDTCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
bool IsNoStampaCodiceArticoloCliFor(DatabaseAzienda &db, const QString &tipo, const QString &codice);
bool IsGestioneUltimiPrezzi(DatabaseAzienda &db, const QString &tipo, const QString &codice);
bool GetNazioneCliFor(DatabaseAzienda &db,
                      const QString &tipo,
                      const QString &codice,
                      QString &codiceNazione,
                      QString &descrizioneNazione,
                      QString &codiceISO);

bool EsisteCliFor(DatabaseAzienda &db, const QString &codice, const QString &tipo);
bool EsisteAnagraficaComune(DatabaseAzienda &db, const QString &codice);
// Duplicate checks over customers "C", suppliers "F", the common registry "A" or agents "G":
// true when any row holds the value exactly as passed; an empty value is false at once.
bool EsistePartitaIva(DatabaseAzienda &db, const QString &tipo, const QString &partitaIva);
bool EsisteCodiceFiscale(DatabaseAzienda &db, const QString &tipo, const QString &codiceFiscale);
// Lenient rule, no empty-value guard.
bool EsistePartitaIvaCliFor(DatabaseAzienda &db, const QString &tipo, const QString &partitaIva);
