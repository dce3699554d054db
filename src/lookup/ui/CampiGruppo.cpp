/*
 * Checks the merchandise group and subgroup codes of a print selection and fills both from one
 * lookup answer. Each check capitalises the code, writes it back and asks descrivi for the
 * description. The subgroup is read within the group now in its field, so the group has to be
 * settled first.
 */
#include "lookup/ui/CampiGruppo.h"

#include "core/Avvisi.h"
#include "core/Sessione.h"
#include "lookup/ui/RicercaDaCampo.h"
#include "lookup/ui/clsRicerca.h"

#include <QLineEdit>

bool CampiGruppo::validaGruppo() const
{
    // While a lookup window is open the field loses the focus with its text half typed; accepting
    // it here avoids an error message over the lookup.
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString g = gruppo->text().trimmed().toUpper();
    gruppo->setText(g);
    if (g.isEmpty()) {
        descrizioneGruppo->clear();
        return true;
    }
    // The empty subgroup is what asks descrivi for the group's own description.
    const auto d = descrivi(g, QString());
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice gruppo merceologico non in archivio."),
                     QStringLiteral("STAMPA - Gruppo merceologico"));
        gruppo->selectAll();
        return false;
    }
    descrizioneGruppo->setText(*d);
    return true;
}

bool CampiGruppo::validaSottogruppo() const
{
    if (Sessione::corrente().consegna.RicercaInCorso)
        return true;
    const QString s = sottogruppo->text().trimmed().toUpper();
    sottogruppo->setText(s);
    if (s.isEmpty()) {
        descrizioneSottogruppo->clear();
        return true;
    }
    const auto d = descrivi(gruppo->text(), s);
    if (!d) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice sottogruppo merceologico non in archivio."),
                     QStringLiteral("STAMPA - Sottogruppo merceologico"));
        sottogruppo->clear();
        return false;
    }
    descrizioneSottogruppo->setText(*d);
    return true;
}

void CampiGruppo::cerca(bool seleziona) const
{
    const CampiGruppo c = *this;
    ApriRicercaDaCampo(
        gruppo,
        [](clsRicerca &r, const QString &t) { return r.F4Gruppi(t, Sessione::corrente().database().parametri()); },
        [c, seleziona] {
            c.gruppo->window()->activateWindow();
            const QString r = c.gruppo->text();
            // The answer has fixed positions: "AB 012" gives group "AB" and subgroup "012", and ""
            // empties both. The group is written and checked before the subgroup, whose
            // description depends on it.
            c.gruppo->setText(r.left(2).trimmed());
            (void) c.validaGruppo();
            const QString s = r.mid(3, 3).trimmed();
            c.sottogruppo->setText(s);
            if (s.isEmpty())
                c.descrizioneSottogruppo->clear();
            else
                (void) c.validaSottogruppo();
            c.gruppo->setFocus(Qt::OtherFocusReason);
            if (seleziona)
                c.gruppo->selectAll();
        });
}
