#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <functional>

// Checks of Italian tax codes, VAT numbers and bank coordinates, EAN check digits, and the
// small tests and filters of codes and texts that windows and export writers share.

// True when empty or valid (check character, omocodia included). A character that is
// neither a letter nor a digit in an odd position is reported with a message.
bool VerificaCodiceFiscale(const QString &codiceFiscale);
// True when empty or an 11-digit VAT number with the right check digit.
bool VerificaPartitaIva(const QString &partitaIva);
QChar CalcolaCarattereCIN(const QString &abi, const QString &cab, const QString &conto);
// The 23-character Italian BBAN; empty when the account has more than 12 letters and digits.
QString ComponiBBAN(const QString &abi, const QString &cab, const QString &conto);
// The country code and the two IBAN check digits (ISO 13616, MOD 97-10).
QString CalcolaCheckIBAN(const QString &bban, const QString &paese);

// GS1 check digits of the first 12 (EAN-13) or 7 (EAN-8) digits; a missing digit or a
// non-digit counts 0.
int CalcolaCheckDigitEAN13(const QString &codice);
int CalcolaCheckDigitEAN8(const QString &codice);
// The barcode terminal's command line in capitals, cut after "PATH=", then the program folder.
QString ImpostaPathComandoTerminale(const QString &comando);

bool IsTestoNumerico(const QVariant &valore);
bool IsSoloCifre(const QString &testo);
QString EstraiCifre(const QString &testo);
bool IsValorizzato(const QVariant &valore);
bool IsCodiceArticoloValido(const QString &codice);
bool IsCodiceArticoloSpeciale(const QString &codice);
bool IsRigoDescrittivo(const QString &codice);

// The VAT code is rewritten as three digits; the rate comes from the VAT code table.
using AliquotaIvaFn = std::function<double(const QString &codiceIva)>;
bool IsCodiceIvaSerie8(QString &codiceIva, const AliquotaIvaFn &aliquota);
bool IsCodiceIvaSerie9(QString &codiceIva, const AliquotaIvaFn &aliquota);
bool IsCodiceIvaSerie8o9(QString &codiceIva, const AliquotaIvaFn &aliquota);

QString RimuoviCaratteriNonASCII(const QString &testo);
QString FiltraCaratteriCatalogo(const QString &testo, QChar carattere, const QString &sostituto);
QString PreparaParteIndirizzo(QString &parte);
QString ComponiIndirizzo(QString via, QString cap, QString comune, QString provincia, QString nazione);

// Five slots of seven rows, 1-based as the callers index them: row 1 the key (0 free),
// rows 2, 5 and 7 add up, row 4 keeps the first entry's value.
using RiepilogoCinque = std::array<std::array<double, 6>, 8>;
// False when the five slots are taken by other keys (the entry has no place).
bool VerificaRipetizioniValori(RiepilogoCinque &riepilogo,
                               double chiave,
                               double valoreRiga4,
                               double valoreRiga7,
                               double valoreRiga5,
                               double valoreRiga2);
