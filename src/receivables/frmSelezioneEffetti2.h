#pragma once

#include "controls/ui/DialogoBase.h"
#include "receivables/clsDistinteEffetti.h"

#include <QSet>

#include <memory>

namespace Ui {
class frmSelezioneEffetti2;
}

// The free customer bills of one kind, ticked against the list's ceiling for that kind. The
// caller gives the kind, the list's data and the bills its grid already holds; after Ok it
// reads the ticked ones (scelte). Nothing is written.
class frmSelezioneEffetti2 final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmSelezioneEffetti2(QWidget *parent = nullptr);
    ~frmSelezioneEffetti2() override;

    void setTipo_di_Effetto(const QString &tipo);
    QString Tipo_di_Effetto() const { return m_tipo; }
    // The list's kind of presentation, the kind's ceiling and latest due date, the amount of the
    // kind already in the list and the bills already in the caller's grid.
    void Imposta(const QString &presentazione,
                 Valuta limite,
                 const QDate &dataLimite,
                 Valuta totaleGiaInDistinta,
                 const QSet<qint32> &giaInGriglia);
    void Localizza_Record();
    void Aggiorna_Totali();
    void SelezionaTutto();
    void DeselezionaTutto();
    void Ok();
    void Chiudi();
    // Toggles the tick of a row, then totals and the ceiling's warning.
    void CambiaSelezione(int riga);

    QList<RigaDistinta> scelte() const { return m_scelte; }
    int righe() const { return int(m_righe.size()); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void VerificaImportoLimite();
    Valuta totaleSelezione() const;

    std::unique_ptr<Ui::frmSelezioneEffetti2> ui;
    clsDistinteEffetti m_store;
    QString m_tipo;
    Valuta m_limite, m_giaInDistinta;
    QDate m_dataLimite;
    QSet<qint32> m_giaInGriglia;
    QList<RigaDistinta> m_righe;
    QList<bool> m_spuntate;
    QList<RigaDistinta> m_scelte;
};
