/*
 * Covers the code at the head of a bill: copying one bill to another through a dialog, and
 * deciding whether a typed code may name a bill. A code is acceptable when it is an existing
 * article and not one of the three reserved ones.
 */
#include "production/ui/TestataDistinta.h"

#include "controls/ui/ModFormattazioneCampi.h"
#include "core/Avvisi.h"
#include "core/ricerche/RicercheArticoli.h"
#include "production/frmDuplicaDistinta.h"
#include "rules/DistinteBase.h"

std::optional<QString> CopiaDistintaDaDialogo(QWidget *finestra, const QString &titolo, qint32 token)
{
    frmDuplicaDistinta d(finestra);
    d.exec();
    if (!d.premutoOk)
        return std::nullopt;
    QString ciclo;
    // An empty `ciclo` after a failure means a general error; otherwise it holds the cycle that
    // the message describes.
    if (!DuplicaDistinta(dbAzienda(), d.DistintaPartenza, d.DistintaDestinazione, token, &ciclo)) {
        avvisi().beep();
        mostraAvviso(ciclo.isEmpty() ? QStringLiteral("Errore in fase di duplicazione della distinta.")
                                     : MessaggioCicloCopia(ciclo),
                     titolo);
        return std::nullopt;
    }
    return d.DistintaDestinazione;
}

bool CodiceSpecialeDistinta(const QString &codice)
{
    return codice == QLatin1String("-D") || codice == QLatin1String("-M") || codice == QLatin1String("-F");
}

bool CodiceDistintaAccettabile(DatabaseAzienda &db, const QString &codice)
{
    return !CodiceSpecialeDistinta(codice) && EsisteArticolo(db, codice);
}

bool VerificaCodiceDistinta(QLineEdit *campo)
{
    // Barcode conversion comes first because it may change the text that is then trimmed and
    // upper-cased. The reserved codes are compared in capitals.
    ConvertiBarcodeCampo(campo);
    const QString k = campo->text().trimmed().toUpper();
    campo->setText(k);
    if (CodiceDistintaAccettabile(dbAzienda(), k))
        return true;
    avvisi().beep();
    return false;
}
