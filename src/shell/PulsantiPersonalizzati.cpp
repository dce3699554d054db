/*
 * Stores the custom toolbar buttons as three text settings each, reads them back and works out the
 * state and description a button shows. The paths behind the placeholders are filled in by
 * disposizione() and not at saving, so a stored command follows the company's folders when they
 * move.
 */
#include "shell/PulsantiPersonalizzati.h"

#include "core/Impostazioni.h"
#include "core/db/TransazioneAzienda.h"

#include <QDir>

namespace PulsantiPersonalizzati {

QString nomeRiferimento(int n, const char *campo)
{
    return QStringLiteral("ToolButton P") + QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(campo);
}

Pulsante leggi(DatabaseAzienda &db, int n)
{
    Pulsante p;
    p.tipoMemorizzato = LeggiRiferimentoMemo(db, nomeRiferimento(n, "Tipo"), QString());
    bool numero = false;
    const int t = p.tipoMemorizzato.trimmed().toInt(&numero);
    // " 1 " becomes Report, "" and "abc" become Comando, and "7" stays 7.
    p.tipo = numero ? t : Comando;
    p.comando = LeggiRiferimentoMemo(db, nomeRiferimento(n, "Comando"), QString());
    p.parametro = LeggiRiferimentoMemo(db, nomeRiferimento(n, "Parametro"), QString());
    return p;
}

bool scrivi(DatabaseAzienda &db, int n, const QString &tipo, const QString &comando, const QString &parametro)
{
    // The chain stops at the first refused write; scriviTutti() wraps it in a transaction so that
    // a half-written button is not committed.
    return ScriviRiferimentoMemo(db, nomeRiferimento(n, "Tipo"), tipo)
           && ScriviRiferimentoMemo(db, nomeRiferimento(n, "Comando"), comando)
           && ScriviRiferimentoMemo(db, nomeRiferimento(n, "Parametro"), parametro);
}

bool scriviTutti(DatabaseAzienda &db, const QList<Impostazione> &pulsanti)
{
    TransazioneAzienda tr(db);
    if (!tr.valida())
        return false;
    // Position 0 in the list is P1, hence i + 1.
    for (int i = 0; i < pulsanti.size(); ++i)
        if (!scrivi(db, i + 1, pulsanti[i].tipo, pulsanti[i].comando, pulsanti[i].parametro))
            return false;
    return tr.commit();
}

QString sostituisciSegnaposto(QString testo, const QString &pathArchiviAzienda, const QString &cartellaProgramma)
{
    // Backslashes are turned in the inserted paths, not in the rest of the text: on Windows
    // "%rp/a" with "C:\Dati" gives "C:/Dati/ReportPersonalizzati/a".
    const QString archivi = QDir::fromNativeSeparators(pathArchiviAzienda);
    testo.replace(QStringLiteral("%pa"), archivi);
    testo.replace(QStringLiteral("%rp"), archivi + QStringLiteral("/ReportPersonalizzati"));
    testo.replace(QStringLiteral("%pp"), QDir::fromNativeSeparators(cartellaProgramma));
    return testo;
}

Disposizione disposizione(const Pulsante &p, int n, const QString &pathArchiviAzienda, const QString &cartellaProgramma)
{
    const QString comando = sostituisciSegnaposto(p.comando, pathArchiviAzienda, cartellaProgramma);
    const QString parametro = sostituisciSegnaposto(p.parametro, pathArchiviAzienda, cartellaProgramma);
    // Tested after the substitution, so a command of just "%pa" with an empty archives path also
    // disables the button.
    if (comando.isEmpty())
        return {false, QStringLiteral("Pulsante personalizzabile ") + QString::number(n)};
    if (p.tipo == Report)
        return {true, QStringLiteral("Report personalizzato: ") + comando};
    // An unknown type such as 7 is described as a command too.
    return {true, QStringLiteral("Esegui comando: ") + comando + QLatin1Char(' ') + parametro};
}

} // namespace PulsantiPersonalizzati
