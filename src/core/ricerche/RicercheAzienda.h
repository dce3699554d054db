#pragma once

#include "core/ricerche/PersonaFisica.h"

#include <QString>
#include <QVariant>

class DatabaseAzienda;

// Values of the company's one-row tables [Tabella Azienda] and [Tabella Azienda Coge], read
// afresh at every call from the first row; an empty table gives the missing results.
QString GetRagioneSocialeAzienda(DatabaseAzienda &db);
QString GetPartitaIvaAzienda(DatabaseAzienda &db);
QString GetCodiceFiscaleAzienda(DatabaseAzienda &db);
QString GetNazioneAzienda(DatabaseAzienda &db);
QString GetCodiceNazioneAziendaTesto(DatabaseAzienda &db);
QString GetTelefonoAzienda(DatabaseAzienda &db);
QString GetEmailAzienda(DatabaseAzienda &db);
QVariant GetContropartitaRicavoAzienda(DatabaseAzienda &db);
QVariant GetContropartitaCostoAzienda(DatabaseAzienda &db);
QVariant GetCodiceIvaStandard(DatabaseAzienda &db);
QVariant GetCodiceIvaSpeseIncasso(DatabaseAzienda &db);
QVariant GetCodiceIvaArt15(DatabaseAzienda &db);
QString GetPagamentoContantiAzienda(DatabaseAzienda &db);
QString GetCausaleCaricoProduzione(DatabaseAzienda &db);
QString GetCausaleScaricoProduzione(DatabaseAzienda &db);
bool IsValorizzaSommaComponenti(DatabaseAzienda &db);
bool IsAutorizzazioneBolli(DatabaseAzienda &db);

struct DatiAzienda
{
    QString ragioneSociale, partitaIva, indirizzo, citta, provincia, cap, codiceNazione, iscrizioneTribunale,
        iscrizioneCCIAA, codiceFiscale, telefono, fax;
    double capitaleSociale = 0;
    QString email, sitoWeb;
};
bool GetDatiAzienda(DatabaseAzienda &db, DatiAzienda &dati);

bool GetDatiFEAzienda(DatabaseAzienda &db, int &tipoSoggetto, QString &codiceUnivoco, QString &pec);

// A Null sex reads "1"; so does a missing record.
bool GetDatiPersonaFisicaAzienda(DatabaseAzienda &db, DatiPersonaFisica &dati);

struct DatiREA
{
    bool obbligoIscrizione = false;
    QString provincia, numero;
    bool socioUnico = false;
    QString regimeFiscale, statoSocieta, naturaGiuridica, situazioneSocieta;
};
bool GetDatiREAAzienda(DatabaseAzienda &db, DatiREA &dati);
