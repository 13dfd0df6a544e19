pragma ComponentBehavior: Bound
import QtQuick
import Qihe.Theme
import Qihe.Widgets
import Qihe.Auth

// The password-reset page, pushed by the login page with the model of this visit:
//
//   navigator.push(resetPage, { model: loginModel.makePasswordResetPage(username) })
//       .finished.connect(result => loginModel.passwordResetClosed(result ?? ""))
//
// The page starts the flow after its first frame and disposes of the model when it goes. It
// never lets a back gesture pop it directly: a back request closes it like the close button
// (refused while a step runs; from a step the flow is aborted first), and it pops itself with
// the account name as its result from the completed and unknown views, else with none.
//
// Frame: the surface colour under the soft backdrop, a transparent top bar with the close button
// (key "reset.close", tooltip "关闭") and the title "找回密码", and the body, one per phase,
// sliding over 400 ms with linear curves in the model's direction (at once under reduced
// motion). A new failure in a step, or a form with a field at fault, shakes the form (420 ms,
// not under reduced motion). A message (the school's page did not open) shows for 4 seconds.
Item {
    id: page

    required property PasswordResetPageModel model
    /// The error shake's run, 0 → 1.
    property real shake: 0
    readonly property alias shaking: shakeRun.running

    AppNavigator.popAllowed: false
    AppNavigator.onPopInvoked: (didPop, result) => {
        if (!didPop)
            page.model.closeWithAccount();
    }

    Component.onCompleted: {
        const model = page.model;
        const navigator = page.AppNavigator.navigator;
        if (navigator)
            navigator.afterFrame(() => model.startIfIdle());
        else
            Qt.callLater(() => model.startIfIdle());
    }
    Component.onDestruction: page.model.dispose()

    // Drops the keyboard focus and the keyboard after a form was sent.
    function dropFocus() {
        page.forceActiveFocus();
        Qt.inputMethod.hide(); // qmllint disable type
    }

    Connections {
        target: page.model

        function onErrorSignalled() {
            if (!AppMotion.reduced)
                shakeRun.restart();
        }
        function onClosed(accountName: string) {
            const navigator = page.AppNavigator.navigator;
            if (!navigator)
                return;
            if (accountName !== "")
                navigator.pop(accountName);
            else
                navigator.pop();
        }
        function onMessageRequested(text: string) {
            snackBar.show(text);
        }
    }

    NumberAnimation {
        id: shakeRun
        target: page
        property: "shake"
        from: 0
        to: 1
        duration: 420
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeScope.theme.surface
    }

    SoftBackdrop {
        anchors.fill: parent

        Item {
            id: topBar
            width: parent.width
            height: 56

            ResetIconButton {
                objectName: "reset.close"
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                iconName: "close"
                tooltip: page.model.texts.closeTooltip
                color: ThemeScope.theme.onSurface
                enabled: page.model.canClose
                onClicked: page.model.close()
            }

            Text {
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: page.model.texts.title
                color: ThemeScope.theme.onSurface
                font.pixelSize: ThemeScope.theme.titleMedium.size
                font.weight: ThemeScope.theme.titleMedium.weight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        ContentSwitcher {
            id: body
            objectName: "reset.body"
            anchors.top: topBar.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentKey: page.model.bodyKey
            sourceComponent: page.model.bodyKey === "identity" ? identityBody
                           : page.model.bodyKey === "verify" ? verifyBody
                           : page.model.bodyKey === "reset" ? passwordBody
                           : panelBody
            duration: AppMotion.reduced ? 0 : 400
            transition: MotionMath.Sequential
            direction: AppMotion.reduced ? 0 : page.model.direction
        }
    }

    Component {
        id: panelBody

        ResetPanelView {
            id: panelView

            // A panel on its way out keeps what it showed.
            property string key

            function follow() {
                if (key === "")
                    key = page.model.bodyKey;
                if (page.model.bodyKey === key)
                    panel = page.model.panel;
            }

            Component.onCompleted: follow()
            onAction: name => page.model.runPanelAction(name)

            Connections {
                target: page.model
                function onChanged() {
                    panelView.follow();
                }
            }
        }
    }

    Component {
        id: identityBody

        PasswordResetIdentityStep {
            readonly property PasswordResetIdentityForm form: page.model.identity

            caption: form.caption
            title: form.title
            description: form.description
            expiryText: page.model.expiryText
            expiryWarning: page.model.expiryWarning
            banner: page.model.banner
            shake: page.shake
            fields: form.fields
            texts: ({ accountName: form.accountName, name: form.name, identityNo: form.identityNo })
            errors: form.errors
            fieldsEnabled: form.fieldsEnabled
            submitLabel: form.submitLabel
            loadingLabel: form.loadingLabel
            submitEnabled: form.submitEnabled
            submitLoading: form.submitLoading
            officialLabel: page.model.texts.officialLink
            privacyNote: page.model.texts.privacyNote
            officialEnabled: page.model.officialLinkEnabled
            onEdited: (slot, text) => {
                if (slot === "accountName")
                    form.accountName = text;
                else if (slot === "name")
                    form.name = text;
                else
                    form.identityNo = text;
            }
            onSubmitted: {
                if (form.submit())
                    page.dropFocus();
            }
            onBannerAction: page.model.refreshStatus()
            onOfficialOpened: page.model.openOfficial()
        }
    }

    Component {
        id: verifyBody

        PasswordResetVerifyStep {
            readonly property PasswordResetVerifyForm form: page.model.verify

            caption: form.caption
            title: form.title
            description: form.description
            expiryText: page.model.expiryText
            expiryWarning: page.model.expiryWarning
            banner: page.model.banner
            shake: page.shake
            methodLabels: form.methodLabels
            methodSwitchShown: form.methodSwitchShown
            selectedIndex: form.selectedIndex
            questionSelected: form.questionSelected
            questionCaption: form.questionCaption
            questionText: form.questionText
            answerLabel: form.answerLabel
            answer: form.answer
            answerError: form.answerError
            targetIcon: form.targetIcon
            targetCaption: form.targetCaption
            targetText: form.targetText
            sendLabel: form.sendLabel
            sendEnabled: form.sendEnabled
            sendSpinning: form.sendSpinning
            note: form.note
            noteSuccess: form.noteSuccess
            codeLabel: form.codeLabel
            code: form.code
            codeError: form.codeError
            fieldsEnabled: form.fieldsEnabled
            submitLabel: form.submitLabel
            loadingLabel: form.loadingLabel
            submitEnabled: form.submitEnabled
            submitLoading: form.submitLoading
            officialLabel: page.model.texts.officialLink
            privacyNote: page.model.texts.privacyNote
            officialEnabled: page.model.officialLinkEnabled
            onMethodChosen: index => form.selectMethod(index)
            onAnswerEdited: text => form.answer = text
            onCodeEdited: text => form.code = text
            onSendClicked: {
                if (form.sendCode())
                    page.dropFocus();
            }
            onSubmitted: {
                if (form.submit())
                    page.dropFocus();
            }
            onBannerAction: page.model.refreshStatus()
            onOfficialOpened: page.model.openOfficial()
        }
    }

    Component {
        id: passwordBody

        PasswordResetPasswordStep {
            readonly property PasswordResetPasswordForm form: page.model.password

            caption: form.caption
            title: form.title
            description: form.description
            expiryText: page.model.expiryText
            expiryWarning: page.model.expiryWarning
            banner: page.model.banner
            shake: page.shake
            tipsTitle: form.tipsTitle
            tips: form.tips
            newPasswordLabel: form.newPasswordLabel
            newPassword: form.newPassword
            newPasswordError: form.newPasswordError
            newPasswordHidden: form.newPasswordHidden
            newPasswordToggleTooltip: form.newPasswordToggleTooltip
            confirmPasswordLabel: form.confirmPasswordLabel
            confirmPassword: form.confirmPassword
            confirmPasswordError: form.confirmPasswordError
            confirmPasswordHidden: form.confirmPasswordHidden
            confirmPasswordToggleTooltip: form.confirmPasswordToggleTooltip
            fieldsEnabled: form.fieldsEnabled
            submitLabel: form.submitLabel
            loadingLabel: form.loadingLabel
            submitEnabled: form.submitEnabled
            submitLoading: form.submitLoading
            officialLabel: page.model.texts.officialLink
            privacyNote: page.model.texts.privacyNote
            officialEnabled: page.model.officialLinkEnabled
            onNewPasswordEdited: text => form.newPassword = text
            onConfirmPasswordEdited: text => form.confirmPassword = text
            onNewPasswordToggled: form.toggleNewPassword()
            onConfirmPasswordToggled: form.toggleConfirmPassword()
            onSubmitted: {
                if (form.submit())
                    page.dropFocus();
            }
            onBannerAction: page.model.refreshStatus()
            onOfficialOpened: page.model.openOfficial()
        }
    }

    // The 4-second message at the bottom of the page.
    Rectangle {
        id: snackBar

        property string text

        function show(message: string) {
            text = message;
            hideTimer.restart();
        }

        objectName: "snackBar"
        visible: opacity > 0
        opacity: hideTimer.running ? 1 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: snackText.implicitHeight + 28
        radius: 12
        color: ThemeScope.theme.inverseSurface
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text

        Behavior on opacity {
            enabled: !AppMotion.reduced
            NumberAnimation { duration: 200 }
        }

        Text {
            id: snackText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            text: snackBar.text
            color: ThemeScope.theme.inverseOnSurface
            font.pixelSize: ThemeScope.theme.bodyMedium.size
            wrapMode: Text.Wrap
            Accessible.ignored: true
        }

        Timer {
            id: hideTimer
            interval: 4000
        }
    }
}
