pragma ComponentBehavior: Bound
import Qihe.Widgets

// The kit's AppIcon under the name the password-reset text field draws its leading icon with.
AppIcon {}
