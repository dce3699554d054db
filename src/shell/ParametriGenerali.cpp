/*
 * Reads and writes single settings kept in two ini files of the program folder, Corvella.ini for
 * transactions and Phone.ini for the switchboard prefix. Both go through sezione(), which fixes
 * the section name, and writes pass through scrivi(), which tells the user when the file cannot be
 * written.
 */
#include "shell/ParametriGenerali.h"

#include "core/Ambiente.h"
#include "core/Avvisi.h"
#include "core/PasswordDatabase.h"
#include "core/Percorsi.h"
#include "core/clsIni.h"

namespace ParametriGenerali {

namespace {

clsIni sezione(const QString &file)
{
    clsIni ini;
    ini.setFileName(file);
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    return ini;
}

bool scrivi(const QString &file, const QString &chiave, const QString &valore)
{
    clsIni ini = sezione(file);
    if (ini.SetValue(chiave, valore))
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Impossibile scrivere il file ") + file, QStringLiteral("Parametri generali"));
    return false;
}

} // namespace

QString fileCorvellaIni()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Corvella.ini");
}

QString filePhoneIni()
{
    return Ambiente::cartellaProgramma() + QStringLiteral("/Phone.ini");
}

bool transazioniDisabilitate()
{
    const auto v = sezione(fileCorvellaIni()).GetValue(QStringLiteral("TransazioniDisabilitaTutte"), QStringLiteral("0"));
    // Only the number 1 disables transactions: " 1 " counts, while "2", a text or a missing value
    // reads as false.
    return v && v->trimmed().toInt() == 1;
}

bool scriviTransazioniDisabilitate(bool disabilitate)
{
    if (!scrivi(fileCorvellaIni(),
                QStringLiteral("TransazioniDisabilitaTutte"),
                disabilitate ? QStringLiteral("1") : QStringLiteral("0")))
        return false;
    IsTransazioniDisabilitate();
    return true;
}

QString prefissoCentralino()
{
    // Without a Phone.ini that can be opened the prefix is simply empty, and no message is shown.
    if (!EsisteFileApribile(filePhoneIni()))
        return {};
    return sezione(filePhoneIni()).GetValueAllowStringEmpty(QStringLiteral("PrefissoCentralino"), QString()).trimmed();
}

bool scriviPrefissoCentralino(const QString &prefisso)
{
    // Trimmed on writing and again on reading, so blanks typed into the file by hand do no harm.
    return scrivi(filePhoneIni(), QStringLiteral("PrefissoCentralino"), prefisso.trimmed());
}

} // namespace ParametriGenerali
