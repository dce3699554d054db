#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class DatabaseAzienda;

// Shared rules around the electronic invoice.

// The e-invoice document types by position (the internal invoice type): position 0 is the
// given text, or "Non specificato (auto)" when it is empty.
QStringList TipiDocumentoFE(const QString &primaVoce);
bool IsTipoFatturaIntegrazioneEstero(int tipo);  // TD17, TD18, TD19, TD28
bool IsTipoFatturaIntegrazione(int tipo);        // TD16 and the four above
bool IsTipoFatturaConRiferimentoIdSDI(int tipo); // TD20, TD16, TD21, TD22, TD29
QString GetNotaCopiaCortesia();

// The highest transmission progressive of the invoices; 0 when none.
qint64 GetUltimoProgressivoInvioPA(DatabaseAzienda &db);

struct DatiPAContratto
{
    int tipo = 0;
    QString numero;
    QDate data;
    QString commessa;
    QString cup;
    QString cig;
    QString numItem;
};
// A public-administration reference by code; false, with everything empty, when missing.
bool GetDatiPAContratto(DatabaseAzienda &db, const QString &codice, DatiPAContratto &dati);
QString GetDescrizioneContrattoPA(DatabaseAzienda &db, const QString &codice);
// The highest numeric reference code + 1 ("1" for none); codes that are not numbers count 0.
QString GetNuovoCodiceContrattoPA(DatabaseAzienda &db);
// The goods type of a San Marino dispatch-list type; 0 when unknown.
int GetTipoMerceDistintaRSM(DatabaseAzienda &db, const QString &codiceTipo);

// Transforms an e-invoice file with a style sheet into the output file (created or replaced).
// A file that does not parse is reported with the parser's reason. The style sheet may read
// files but never write files or reach the network.
[[nodiscard]] bool MakeAnteprimaFatturaElettronica(const QString &fileXml,
                                                   const QString &foglioStile,
                                                   const QString &fileUscita);

// Checks a recipient code through the outside query tool (setting "Comando Tramelo SDI"). The
// code reaches the tool only as one argument, and only when it is 6 or 7 letters or digits.
bool VerificaCodiceUnivocoWS(DatabaseAzienda &db, const QString &codice, QString &messaggio);
