#pragma once

#include <QHash>
#include <QString>

class DatabaseAzienda;

// Warehouse reasons ([Causali di Magazzino]) by the trimmed reason code. The five lookups
// marked "warns" tell the user about a code that is not in the table (an empty code returns
// at once, silently) and still return the missing result.
bool EsisteCausaleMagazzino(DatabaseAzienda &db, const QString &codice);
QString GetDescrizioneCausale(DatabaseAzienda &db, const QString &codice);
QString GetSerieProposta(DatabaseAzienda &db, const QString &codice);
QString GetNomeStampaParametricaCausale(DatabaseAzienda &db, const QString &codice);
QString GetFunzionamentoCausale(DatabaseAzienda &db, const QString &codice);
QString GetCausaleContabilePropostaCausale(DatabaseAzienda &db, const QString &codice);
int GetTipoFatturaCausale(DatabaseAzienda &db, const QString &codice);
bool IsCausaleDDT(DatabaseAzienda &db, const QString &codice);
QString GetControparte(DatabaseAzienda &db, const QString &codice);                // warns
QString GetDepositoCausale(DatabaseAzienda &db, const QString &codice);            // warns
QString GetDepositoControparteCausale(DatabaseAzienda &db, const QString &codice); // warns
QString GetCausaleCollegataCausale(DatabaseAzienda &db, const QString &codice);    // warns
bool MustGenerateMovimentoCollegato(DatabaseAzienda &db, const QString &codice);   // warns

// VAT codes ([Codici Iva]). The key rule: the code formatted "000"; only codes beginning with
// "0", "8" or "9" are sought, as the 0-series row with the same last two digits (22, 822 and
// 922 read 022). The functions taking `QString&` write the formatted code back.
QString FormattaCodiceIva(const QString &codice);
// The row sought for a code, empty when the code is outside the rule.
QString ChiaveCodiceIva(const QString &codice);

bool EsisteCodiceIva(DatabaseAzienda &db, QString &codice);
// Rate and non-deductible percentage as display text; "0" when missing.
QString GetAliquotaIva(DatabaseAzienda &db, QString &codice);
QString GetPercentualeIndetraibilitaIva(DatabaseAzienda &db, QString &codice);
QString GetDescrizioneIva(DatabaseAzienda &db, QString &codice);
QString GetDescrizioneIvaEstesa(DatabaseAzienda &db, QString &codice);
QString GetNotaDocumentiIva(DatabaseAzienda &db, QString &codice);
QString GetCodiceEDIIva(DatabaseAzienda &db, QString &codice);
// The stored nature position as text; "" for an empty or "0" code, "0" when missing.
QString GetNaturaIvaPA(DatabaseAzienda &db, const QString &codice);
bool IsSplitPaymentIva(DatabaseAzienda &db, const QString &codice);
bool IsFattureEsentiIva(DatabaseAzienda &db, const QString &codice);
bool IsIvaArticolo8(DatabaseAzienda &db, QString &codice);
// Outs: description, article-8 flag, exempt-invoices flag, other-exemptions flag ("1"/"0").
// A code outside the rule returns false and leaves the outs as they were.
bool GetDatiEsenzioneIva(DatabaseAzienda &db,
                         const QString &codice,
                         QString &descrizione,
                         QString &articolo8,
                         QString &fattureEsenti,
                         QString &altreEsenzioni);

// The rates of the VAT codes met, each read once (a run's or a document's reads): the rate as
// GetAliquotaIva gives it, as a number; 0 for a blank code or a missing one.
class AliquoteIva
{
public:
    explicit AliquoteIva(DatabaseAzienda &db)
        : m_db(db)
    {}
    double operator()(const QString &codice);

private:
    DatabaseAzienda &m_db;
    QHash<QString, double> m_lette;
};
