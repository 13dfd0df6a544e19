import QtQuick

// Stands in for the WeChat page, which needs the web engine: the login page pushes it by address
// with the WeChat page's model.
Item {
    required property var model

    objectName: "wechatStub"
}
