-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- What the agent windows of the console show of an account, as the registration front end
-- fills it: the agent code the account registered with (yaoqingma, "A1" to "A20"), its
-- registration time and three texts kept as they are. No password column: authentication
-- belongs to the login front end.
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `safe` VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `cookie` VARCHAR(1024) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `yaoqingma` VARCHAR(16) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `regist_time` VARCHAR(32) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD COLUMN IF NOT EXISTS `pwds` VARCHAR(255) NOT NULL DEFAULT '';
ALTER TABLE `accounts` ADD INDEX IF NOT EXISTS `yaoqingma` (`yaoqingma`);

-- Each agent's recharge orders, one table per agent code, written by the payment side: the
-- amount paid (an exact decimal), the account, whether the game has paid its reward out,
-- and the time of payment.
CREATE TABLE IF NOT EXISTS `A1` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `zhanghao` VARCHAR(64) NOT NULL DEFAULT '',
  `rmb` DECIMAL(12,2) NOT NULL DEFAULT 0,
  `shifoulingqu` INT NOT NULL DEFAULT 0,
  `shijian` DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (`id`),
  KEY `zhanghao` (`zhanghao`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
CREATE TABLE IF NOT EXISTS `A2` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A3` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A4` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A5` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A6` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A7` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A8` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A9` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A10` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A11` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A12` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A13` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A14` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A15` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A16` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A17` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A18` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A19` LIKE `A1`;
CREATE TABLE IF NOT EXISTS `A20` LIKE `A1`;
