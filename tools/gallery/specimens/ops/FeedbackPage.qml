import QtQuick
import Qihe.Widgets
import Qihe.Ops
import Qihe.Gallery

// The feedback page over the real service operations: the form, and the history of four
// entries (replied, in progress, closed, new).
Column {
    spacing: 20

    component Feedback: PhoneFrame {
        id: frame
        property bool history: false

        samples: "campus"
        prepare: () => frame.sample.serveFeedbackHistory([
            { content: "课表周次显示错误", status: "resolved", adminReply: "已在 1.0.3 修复，感谢反馈。" },
            { content: "希望增加深色模式下的对比度", status: "in_progress", adminReply: "   " },
            { content: "电费页偶尔白屏", status: "closed" },
            { content: "成绩页加载慢", status: "new" }
        ])
        shown: navigator => {
            frame.sample.settle();
            if (frame.history)
                navigator.currentRoute.content.model.selectSegment(1);
            frame.sample.settle();
        }
        screen: Component {
            AppNavigator {
                initialPage: FeedbackPage {
                    ops: frame.sample.opsController()
                }
            }
        }
    }

    StateBox {
        title: "the form"
        Feedback {}
    }
    StateBox {
        title: "the history"
        Feedback {
            history: true
        }
    }
}
